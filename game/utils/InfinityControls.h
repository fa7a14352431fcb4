// Drag-to-steer movement of a physics body over the ground plane: the drag
// from the press point sets the direction, the physics step pushes the body.
#pragma once

#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

namespace platform {
class Camera;
class Rigidbody;
}  // namespace platform

class InfinityControls : public platform::Component {
public:
    enum class Direction : int { NON_INVERT = 1, INVERT = -1 };

    float m_speed = 10.0f;
    float m_rotationLerp = 0.5f;
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;

    platform::Vector3 GetMoveDirecrtion() const { return m_moveDirection; }
    float GetSpeed() const { return m_speed; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    platform::Vector3 ViewportPointer() const;

    platform::Ref<platform::Rigidbody> m_body;
    platform::Ref<platform::Camera> m_camera;
    platform::Vector3 m_pressViewport;
    platform::Vector3 m_moveDirection;
};
