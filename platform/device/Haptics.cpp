/*
 * Keeps one process-wide record behind State(), without a lock, which all the methods share. A
 * request must pass the vibrator check; it is then stamped with the current time and frame and
 * joins the back of a bounded queue.
 */
#include "platform/device/Haptics.h"

#include <deque>
#include <memory>

#include "platform/frame/Time.h"

namespace platform {

namespace {

struct HapticsState {
    bool hasVibrator = true;
    std::deque<HapticFeedback::Pulse> pulses;
};

// Never destroyed, so exit-time code may still ask for a pulse.
HapticsState& State() {
    static HapticsState* const state = std::make_unique<HapticsState>().release();
    return *state;
}

}  // namespace

bool HapticFeedback::HasVibrator() { return State().hasVibrator; }

void HapticFeedback::SetHasVibrator(bool hasVibrator) { State().hasVibrator = hasVibrator; }

bool HapticFeedback::PerformHapticFeedback(int feedbackConstant) {
    HapticsState& state = State();
    if (!state.hasVibrator) return false;
    state.pulses.push_back({feedbackConstant, Time::realtimeSinceStartupAsDouble(), Time::frameCount()});
    // Checked after the push, so the 4097th pulse drops the first and 4096 remain.
    if (state.pulses.size() > MAX_RECORDS) state.pulses.pop_front();
    return true;
}

std::vector<HapticFeedback::Pulse> HapticFeedback::GetPulses() {
    return {State().pulses.begin(), State().pulses.end()};
}

void HapticFeedback::ClearPulses() { State().pulses.clear(); }

}  // namespace platform
