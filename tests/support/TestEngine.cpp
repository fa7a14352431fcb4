/*
 * The constructor pins the process-wide clock, UTC offset, random state and input to known values;
 * the stepping methods then advance the engine by whole frames of one constant length.
 */
#include "tests/support/TestEngine.h"

#include <cmath>

#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "platform/ui/Input.h"
#include "platform/frame/Random.h"

namespace testsupport {

TestEngine::TestEngine(float frameTime, uint32_t seed) : m_frameTime(frameTime) {
    platform::Clock::SetFake(EPOCH_MILLIS);
    platform::Clock::SetFakeUtcOffsetMinutes(0);
    platform::Random::InitState(seed);
    platform::Input::Reset();
    // In-memory player preferences and other per-test services: add their
    // set-up here.
}

void TestEngine::Step(int frames) {
    for (int i = 0; i < frames; ++i) platform::Engine::Step(m_frameTime);
}

void TestEngine::StepSeconds(float seconds) {
    // The small subtraction absorbs rounding in the division: 3.0000005 frames become 3, not 4,
    // while 3.2 still become 4.
    const double frames = std::ceil(static_cast<double>(seconds) / m_frameTime - 1e-6);
    Step(static_cast<int>(frames));
}

bool TestEngine::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        platform::Engine::Step(m_frameTime);
    }
    return predicate();
}

}  // namespace testsupport
