// Engine-internal: the frame-time values behind platform::Time.
#pragma once

#include <cstdint>

#include "platform/frame/Time.h"

namespace platform::detail {

struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = Time::DEFAULT_FIXED_DELTA_TIME;
    // The scale set through SetTimeScale; pause holders override it with 0.
    float timeScale = 1.0f;
    int pauseHolds = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

TimeState& GetTimeState();

// The scale the frame runs at: 0 while any pause is held.
inline float EffectiveTimeScale(const TimeState& state) { return state.pauseHolds > 0 ? 0.0f : state.timeScale; }

}  // namespace platform::detail
