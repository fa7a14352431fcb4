// The device's haptic feedback, as the operating system offers it to the
// app's view: one pulse per request for a feedback constant. Headless, every
// pulse given is recorded with the time and frame it was asked for, so tests
// can count them. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class HapticFeedback {
public:
    // The operating system's key-press feedback.
    static constexpr int VIRTUAL_KEY = 1;
    // Only the latest pulses are kept, so a long run does not grow without bound.
    static constexpr size_t MAX_RECORDS = 4096;

    struct Pulse {
        int feedbackConstant = 0;
        // Real seconds since start-up.
        double time = 0.0;
        int64_t frame = 0;
    };

    // Whether the device can vibrate at all; true until set otherwise.
    static bool HasVibrator();
    static void SetHasVibrator(bool hasVibrator);

    // Gives and records the pulse; answers false, and records nothing, on a
    // device that cannot vibrate.
    static bool PerformHapticFeedback(int feedbackConstant);

    // Oldest first.
    static std::vector<Pulse> GetPulses();
    static void ClearPulses();
};

}  // namespace platform
