/*
 * Picks one of a transform's six axis directions by enum value and turns a transform towards a
 * world point.
 */
#include "gameplay/spline/SplineFacing.h"

namespace TBGameplay {

platform::Vector3 AxisOf(const platform::Transform& transform, FacingAxis axis) {
    switch (axis) {
        case FacingAxis::UP: return transform.Up();
        case FacingAxis::DOWN: return -transform.Up();
        case FacingAxis::FORWARD: return transform.Forward();
        case FacingAxis::BACKWARD: return -transform.Forward();
        case FacingAxis::LEFT: return -transform.Right();
        case FacingAxis::RIGHT: return transform.Right();
    }
    // Reached only by a number outside the six named values, which an int-based enum can hold; it
    // counts as up.
    return transform.Up();
}

void LookAt(platform::Transform& transform, platform::Vector3 worldPoint, platform::Vector3 up) {
    const platform::Vector3 forward = worldPoint - transform.GetPosition();
    // A zero vector has no direction to look in, so the old rotation stays.
    if (forward.SqrMagnitude() == 0.0f) return;
    transform.SetRotation(platform::Quaternion::LookRotation(forward, up));
}

}  // namespace TBGameplay
