// Frame time, fixed steps and the fake clock as Step advances them.
#include <gtest/gtest.h>

#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

TEST(EngineTime, FrameTimesAddUpScaledAndUnscaled) {
    testsupport::TestEngine engine;
    EXPECT_EQ(Time::frameCount(), 0);
    engine.Step(30);
    EXPECT_EQ(Time::frameCount(), 30);
    // Thirty frames of 1/60 s make 0.5 s. The sum is checked with a tolerance because float
    // rounding builds up over the frames.
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), engine.FrameTime());
    Time::SetTimeScale(0.5f);
    engine.Step(30);
    // The scale touches only frames stepped after it was set: 0.5 s at scale 1 plus 30 / 60 * 0.5
    // = 0.25 s gives 0.75 s, while the unscaled sums reach 1 s.
    EXPECT_NEAR(Time::time(), 0.75f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), engine.FrameTime() * 0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), engine.FrameTime());
}

TEST(EngineTime, BadValuesAreRefused) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    Time::SetTimeScale(-1.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    Time::SetFixedDeltaTime(0.0f);
    Time::SetFixedDeltaTime(std::numeric_limits<float>::infinity());
    // A refused value leaves the previous one in force, here the defaults of a fresh engine.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), Time::DEFAULT_FIXED_DELTA_TIME);
    Engine::Step(-1.0f);
    Engine::Step(std::numeric_limits<float>::quiet_NaN());
    // A refused delta still makes a frame, so the count rises by two while the time stays at zero.
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_TRUE(log.Contains("counted as 0"));
}

TEST(EngineTime, FixedStepsFollowScaledTimeAndAreCappedPerFrame) {
    testsupport::TestEngine engine;
    struct FixedCounter : Component {
        void FixedUpdate() override {
            ++steps;
            // Inside FixedUpdate deltaTime answers the fixed step, not the length of the frame
            // being stepped.
            deltaSeen = Time::deltaTime();
        }
        int steps = 0;
        float deltaSeen = 0.0f;
    };
    auto& counter = GameObject::Create("Physics").AddComponent<FixedCounter>();
    engine.Step(60);  // one second at the default 0.02 s
    // Steps are owed by accumulated time, not by frame: 1 s / 0.02 s = 50 over 60 frames, so some
    // frames run none.
    EXPECT_EQ(counter.steps, 50);
    EXPECT_FLOAT_EQ(counter.deltaSeen, Time::DEFAULT_FIXED_DELTA_TIME);

    Time::SetTimeScale(0.0f);
    engine.Step(60);
    EXPECT_EQ(counter.steps, 50);

    Time::SetTimeScale(1.0f);
    // At 0.02 s a step this one frame would owe 5000 steps; the cap bounds how many run in it.
    Engine::Step(100.0f);
    EXPECT_EQ(counter.steps, 50 + Engine::MAX_FIXED_STEPS_PER_FRAME);
}

TEST(EngineTime, FakeClockAdvancesByWholeMillisecondsWithoutDrift) {
    testsupport::TestEngine engine;
    const int64_t start = Clock::NowEpochMillis();
    EXPECT_EQ(start, testsupport::TestEngine::EPOCH_MILLIS);
    engine.Step(1);
    // A frame is 16.67 ms and the clock shows whole milliseconds. The fraction has to be carried
    // on: 600 frames of a plain 16 ms would give 9600, not the 10000 expected below.
    EXPECT_EQ(Clock::NowEpochMillis() - start, 16);
    engine.Step(599);  // ten seconds of 1/60 s frames in all
    EXPECT_EQ(Clock::NowEpochMillis() - start, 10000);
    // The clock follows real time, not the scaled game time.
    Time::SetTimeScale(0.0f);
    engine.StepSeconds(1.0f);
    EXPECT_EQ(Clock::NowEpochMillis() - start, 11000);
}

TEST(EngineTime, TestEngineStepUntilStopsWhenThePredicateHolds) {
    testsupport::TestEngine engine;
    EXPECT_TRUE(engine.StepUntil([] { return Time::frameCount() == 10; }, 100));
    EXPECT_EQ(Time::frameCount(), 10);
    // When the predicate never holds, the frame limit ends the loop with false after all five
    // frames have run, so the count goes from 10 to 15.
    EXPECT_FALSE(engine.StepUntil([] { return false; }, 5));
    EXPECT_EQ(Time::frameCount(), 15);
}
