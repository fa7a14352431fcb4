// The camera's easing: the zero-velocity smoothing step for values and
// angles, and the step whose velocity carries over between frames (the
// chase). A smoothing time that is not positive reaches the target at once.
#pragma once

#include <cmath>

#include "game/utils/Smoothing.h"
#include "platform/render/Math.h"

struct CameraSmoothing {
    static float Step(float old, float target, float smoothTime, float dt) {
        if (!(smoothTime > 0.0f)) return target;
        return Smoothing::Step(old, target, smoothTime, dt);
    }

    // Eases an angle (radians) the short way round.
    static float StepAngle(float old, float target, float smoothTime, float dt) {
        return Step(old, old + DeltaAngle(old, target), smoothTime, dt);
    }

    // target - current wrapped into [-pi, pi].
    static float DeltaAngle(float current, float target) {
        constexpr float TWO_PI = 2.0f * platform::Mathf::PI;
        float delta = std::fmod(target - current, TWO_PI);
        if (delta > platform::Mathf::PI) delta -= TWO_PI;
        if (delta < -platform::Mathf::PI) delta += TWO_PI;
        return delta;
    }

    // Critically damped with a velocity kept by the caller; with a zero
    // velocity it is the step above.
    static float StepWithVelocity(float current, float target, float& velocity, float smoothTime, float dt) {
        if (!(smoothTime > 0.0f)) {
            velocity = 0.0f;
            return target;
        }
        if (dt <= 0.0f) return current;
        const float omega = 2.0f / smoothTime;
        const float x = omega * dt;
        const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        const float change = current - target;
        const float temp = (velocity + omega * change) * dt;
        velocity = (velocity - omega * temp) * decay;
        return target + (change + temp) * decay;
    }

    static platform::Vector3 StepWithVelocity(platform::Vector3 current, platform::Vector3 target,
                                              platform::Vector3& velocity, float smoothTime, float dt) {
        return {StepWithVelocity(current.x, target.x, velocity.x, smoothTime, dt),
                StepWithVelocity(current.y, target.y, velocity.y, smoothTime, dt),
                StepWithVelocity(current.z, target.z, velocity.z, smoothTime, dt)};
    }
};
