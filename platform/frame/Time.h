// Frame time, as the engine advances it in Engine::Step. Every value comes
// from the frame times given to Step, so tests see exact, repeatable numbers.
#pragma once

#include <cstdint>

namespace platform {

class Time {
public:
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;

    // Scaled duration of this frame; inside a fixed step, fixedDeltaTime().
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    // Ignored (logged) unless positive and finite.
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    // Ignored (logged) when negative or not finite. 0 freezes scaled time.
    static void SetTimeScale(float scale);
    // Scaled seconds since start-up, at the start of this frame.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    // Real seconds since start-up: the sum of the frame times so far.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Frames begun so far; 0 before the first Step.
    static int64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace platform
