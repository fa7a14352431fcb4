/*
 * Answers time queries from one shared TimeState and lets callers change the fixed step, the scale
 * and the pause count. A setter given a bad value warns and leaves the old one in force. Each held
 * PauseHold stands for one count in pauseHolds, so a move hands that count on and a release gives
 * it back.
 */
#include "platform/frame/Time.h"

#include <cmath>
#include <string>

#include "platform/frame/Log.h"
#include "platform/detail/TimeState.h"

namespace platform {

namespace detail {

TimeState& GetTimeState() {
    static TimeState state;
    return state;
}

}  // namespace detail

namespace {
const detail::TimeState& State() { return detail::GetTimeState(); }
}  // namespace

float Time::deltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("Time: fixed delta time " + std::to_string(seconds) + " ignored; it must be positive");
        return;
    }
    detail::GetTimeState().fixedDeltaTime = seconds;
}

float Time::timeScale() { return detail::EffectiveTimeScale(State()); }

PauseHold Time::HoldPause() {
    ++detail::GetTimeState().pauseHolds;
    return PauseHold(true);
}

int Time::PauseHolds() { return State().pauseHolds; }

PauseHold& PauseHold::operator=(PauseHold&& other) noexcept {
    if (this != &other) {
        // Gives back this hold's own count before taking over the other's: assigning one held
        // pause to another takes pauseHolds from 2 to 1.
        Release();
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

void PauseHold::Release() {
    if (!m_held) return;
    m_held = false;
    --detail::GetTimeState().pauseHolds;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::Warning("Time: time scale " + std::to_string(scale) + " ignored; it must be 0 or more");
        return;
    }
    detail::GetTimeState().timeScale = scale;
}

// Narrowing costs precision as time grows: past 131072 s, neighbouring floats are 1/64 s apart.
float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtime); }
double Time::realtimeSinceStartupAsDouble() { return State().realtime; }
int64_t Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedStep; }

}  // namespace platform
