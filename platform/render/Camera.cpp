/*
 * Maps points between world, viewport and screen pixels for a perspective camera, and finds the
 * main camera among the enabled ones. World points go through the camera's transform and field of
 * view to viewport fractions, then through the pixel rectangle to the screen. Enabling and
 * disabling maintain the shared list that the main-camera lookup searches.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/ui/Screen.h"
#include "platform/objects/Transform.h"
#include "platform/detail/Immortal.h"

namespace platform {

namespace {

// Enabled cameras in the order they were enabled.
// Never destroyed: cameras torn down at exit still find it.
std::vector<Camera*>& Enabled() {
    static detail::Immortal<std::vector<Camera*>> cameras;
    return cameras.Get();
}

// A point on the camera's plane is kept just in front of it, so nothing divides by zero.
constexpr float kMinDepth = 1e-6f;

// Half the view's height at distance 1: the tangent of half the field of
// view, worked out again only when the field of view changes.
float HalfHeight(float fieldOfView) {
    static struct {
        bool set = false;
        float fieldOfView = 0.0f;
        float halfHeight = 0.0f;
    } last;
    // One entry serves every camera, so calls alternating between two fields of view recompute
    // each time.
    if (!last.set || !SameBits(last.fieldOfView, fieldOfView)) {
        last.halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        last.fieldOfView = fieldOfView;
        last.set = true;
    }
    return last.halfHeight;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* camera : Enabled()) {
        // The camera enabled earliest wins when several carry the tag; one awaiting destruction is
        // passed over though still listed.
        if (!camera->IsDestroyPending() && camera->GetGameObject().CompareTag(MAIN_CAMERA_TAG)) return camera;
    }
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Error("Camera::SetFieldOfView: " + std::to_string(degrees) + " refused on " + GetName());
        return;
    }
    m_fieldOfView = degrees;
}

Rect Camera::GetPixelRect() const {
    const auto width = static_cast<float>(Screen::width());
    const auto height = static_cast<float>(Screen::height());
    return {m_rect.x * width, m_rect.y * height, m_rect.width * width, m_rect.height * height};
}

float Camera::GetAspect() const {
    const Rect pixels = GetPixelRect();
    // A zero-height view answers 1 instead of dividing by zero.
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& transform = GetTransform();
    const Vector3 local = Quaternion::Inverse(transform.GetRotation()) * (world - transform.GetPosition());
    float depth = local.z;
    // Keeps the sign, so points behind the camera stay behind; the returned z is the unclamped
    // depth. With a 90 degree field of view, local y 1 at depth 2 gives 0.5 + 0.5 * 1 / 2 = 0.75.
    if (std::abs(depth) < kMinDepth) depth = depth < 0.0f ? -kMinDepth : kMinDepth;
    const float halfHeight = HalfHeight(m_fieldOfView);
    const float halfWidth = halfHeight * GetAspect();
    return {0.5f + 0.5f * local.x / (depth * halfWidth), 0.5f + 0.5f * local.y / (depth * halfHeight), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float halfHeight = HalfHeight(m_fieldOfView);
    const float halfWidth = halfHeight * GetAspect();
    // Undoes the projection: viewport y 0.75 at z 2 and 90 degrees gives 0.25 * 2 * 1 * 2 = 1. At
    // z 0 every point collapses onto the camera's position.
    const Vector3 local{(viewport.x - 0.5f) * 2.0f * halfWidth * viewport.z,
                        (viewport.y - 0.5f) * 2.0f * halfHeight * viewport.z, viewport.z};
    const Transform& transform = GetTransform();
    return transform.GetPosition() + transform.GetRotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 viewport = WorldToViewportPoint(world);
    const Rect pixels = GetPixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect pixels = GetPixelRect();
    // An empty axis answers 0; z passes through unchanged.
    return {pixels.width > 0.0f ? (screen.x - pixels.x) / pixels.width : 0.0f,
            pixels.height > 0.0f ? (screen.y - pixels.y) / pixels.height : 0.0f, screen.z};
}

void Camera::OnEnable() {
    auto& cameras = Enabled();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

// Enabling again appends at the end, which can change which camera is main.
void Camera::OnDisable() { std::erase(Enabled(), this); }

}  // namespace platform
