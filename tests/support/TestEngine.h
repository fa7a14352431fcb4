// Puts the engine in a deterministic state for a test: the epoch clock on a
// fake, fixed time, a fixed frame time and a seeded random source, and steps
// it frame by frame. One per test; the engine's state lives for the process,
// and every test runs in a process of its own.
#pragma once

#include <cstdint>
#include <functional>

namespace testsupport {

class TestEngine {
public:
    static constexpr int64_t EPOCH_MILLIS = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC
    static constexpr float FRAME_TIME = 1.0f / 60.0f;
    static constexpr uint32_t SEED = 12345;

    explicit TestEngine(float frameTime = FRAME_TIME, uint32_t seed = SEED);

    float FrameTime() const { return m_frameTime; }

    void Step(int frames = 1);
    // Whole frames covering at least this long.
    void StepSeconds(float seconds);
    // Steps until the predicate holds (checked before each frame and after the
    // last); false if it still does not after maxFrames.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 600);

private:
    float m_frameTime;
};

}  // namespace testsupport
