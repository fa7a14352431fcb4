// The critically damped smoothing step that eases the train's acceleration,
// its tilt and the camera: a value moves towards its target with smoothing
// time T, new = target + (old - target) * (1 + x) / (1 + x + 0.48x^2 + 0.235x^3)
// with x = 2 dt / T, the velocity starting at zero in every frame.
#pragma once

#include <cmath>

struct Smoothing {
    // A value that is not a number is replaced by the target.
    static float Step(float old, float target, float smoothTime, float dt) {
        if (std::isnan(old)) return target;
        const float x = 2.0f * dt / smoothTime;
        return target + (old - target) * (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    }
};
