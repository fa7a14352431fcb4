/*
 * Steers a rigid body by dragging the pointer. Update turns the drag since the press into a
 * direction, and FixedUpdate applies it as a force and, if asked, a rotation. The two are linked
 * only by m_moveDirection, where zero means no input.
 */
#include "game/utils/InfinityControls.h"

#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/frame/Time.h"

using platform::Vector3;

void InfinityControls::Awake() {
    m_body.Reset(GetGameObject().GetComponent<platform::Rigidbody>());
    m_camera.Reset(platform::Camera::main());
}

Vector3 InfinityControls::ViewportPointer() const {
    const platform::Vector2 pointer = platform::Input::GetPointerPosition(0);
    if (!m_camera) return {};
    return m_camera->ScreenToViewportPoint({pointer.x, pointer.y, 0.0f});
}

void InfinityControls::Update() {
    if (platform::Input::GetPointerDown(0)) m_pressViewport = ViewportPointer();
    if (!platform::Input::GetPointerHeld(0)) {
        // Without this reset FixedUpdate would go on pushing in the last direction after the
        // release.
        m_moveDirection = Vector3::Zero();
        return;
    }
    const Vector3 drag = ViewportPointer() - m_pressViewport;
    // Vertical drag becomes movement along z. Normalising discards the length, so a long drag
    // pushes no harder than a short one.
    m_moveDirection = Vector3{drag.x, 0.0f, drag.y}.Normalized();
}

void InfinityControls::FixedUpdate() {
    if (!m_body || m_moveDirection == Vector3::Zero()) return;
    // The enum values 1 and -1 serve directly as the factor, for the force and the look direction
    // alike.
    const float sign = static_cast<float>(static_cast<int>(m_direction));
    m_body->AddForce(m_moveDirection * m_speed * sign * platform::Time::fixedDeltaTime());
    if (!m_setLookAt) return;
    const Vector3 look = m_moveDirection * sign;
    const platform::Quaternion target = platform::Quaternion::LookRotation({look.x, 0.0f, look.z});
    m_body->SetRotation(platform::Quaternion::Slerp(m_body->GetRotation(), target, m_rotationLerp));
}
