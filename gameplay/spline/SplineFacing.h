// Turning an object to face along a spline: which of an object's own axes
// serves as "up", and the turn itself.
#pragma once

#include "platform/objects/Transform.h"
#include "platform/render/Math.h"

namespace TBGameplay {

enum class FacingAxis : int { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };

// The world direction of that axis of the transform (left is the negated right).
platform::Vector3 AxisOf(const platform::Transform& transform, FacingAxis axis);

// Turns the transform so its forward points at a world point, with up as the
// up hint; no turn when the point is where the transform is.
void LookAt(platform::Transform& transform, platform::Vector3 worldPoint, platform::Vector3 up);

}  // namespace TBGameplay
