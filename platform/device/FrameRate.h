// The frame rate the engine aims for. Headless, frames are stepped by the
// runner or the test, so the switch only holds what it was set to: -1, the
// platform's default rate, until a component sets one. Thread-safe.
#pragma once

namespace platform {

class FrameRate {
public:
    static constexpr int PLATFORM_DEFAULT = -1;

    static int GetTargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace platform
