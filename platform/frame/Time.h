// Frame time, as the engine advances it in Engine::Step. Every value comes
// from the frame times given to Step, so tests see exact, repeatable numbers.
#pragma once

#include <cstdint>

namespace platform {

// A counted pause of scaled time, released when the hold is dropped or
// Release()d; releasing twice counts once.
class [[nodiscard]] PauseHold {
public:
    PauseHold() = default;
    PauseHold(PauseHold&& other) noexcept : m_held(other.m_held) { other.m_held = false; }
    PauseHold& operator=(PauseHold&& other) noexcept;
    PauseHold(const PauseHold&) = delete;
    PauseHold& operator=(const PauseHold&) = delete;
    ~PauseHold() { Release(); }

    bool IsHeld() const { return m_held; }
    void Release();

private:
    friend class Time;
    explicit PauseHold(bool held) : m_held(held) {}
    bool m_held = false;
};

class Time {
public:
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;

    // Scaled duration of this frame; inside a fixed step, fixedDeltaTime().
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    // Ignored (logged) unless positive and finite.
    static void SetFixedDeltaTime(float seconds);
    // 0 while any pause is held, else the scale last set.
    static float timeScale();
    // Ignored (logged) when negative or not finite. 0 freezes scaled time.
    // While a pause is held the new scale waits for the last release.
    static void SetTimeScale(float scale);
    // One holder of the game's pause: scaled time stands still until every
    // hold is released, whatever order they go in.
    static PauseHold HoldPause();
    static int PauseHolds();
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
