// Driving: scripted runs of the train on small test tracks (straights,
// slopes, curves) check speed, fuel, danger, derailment, running dry, the
// finish and the braking stop, following the train's per-frame formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "gameplay/events/GameplayEvents.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/game/TrainWorld.h"

namespace {

using traintest::TrackShape;
using traintest::TrainWorld;
using State = Train::TrainState;
using platform::Vector3;

constexpr float DT = testsupport::TestEngine::FRAME_TIME;

// Starts the level, then steps frame by frame with the screen held while
// hold(t) answers true, t being the seconds since the start.
void Drive(TrainWorld& world, float seconds, const std::function<bool(float)>& hold,
           const std::function<void()>& eachFrame = {}) {
    // Sent before the first frame, so the train is already under way when stepping begins and t =
    // 0 is the first driven frame.
    GameplayEvents::SendGameStartedEvent();
    bool held = false;
    // Rounded, because the float quotient can land just under a whole number and truncation would
    // then lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / DT));
    for (int i = 0; i < frames; ++i) {
        const bool wanted = hold(static_cast<float>(i) * DT);
        // The pointer is touched only when the answer changes, and before the step, so the frame
        // at t already sees it. Nothing lets go at the end: if hold was true on the last frame the
        // screen stays held, and callers that go on stepping must call Release themselves or count
        // on the throttle.
        if (wanted && !held) world.Hold();
        if (!wanted && held) world.Release();
        held = wanted;
        world.engine.Step();
        // Runs after the step, so callbacks read the train as this frame left it.
        if (eachFrame) eachFrame();
    }
}

bool Always(float) { return true; }
bool Never(float) { return false; }
std::function<bool(float)> For(float seconds) {
    // Captured by value, since the returned function outlives this call.
    return [seconds](float t) { return t < seconds; };
}

struct DriveCase {
    const char* name;
    TrackShape track;
    std::function<bool(float)> hold;
    float seconds;
    float expectSpeed;
    float expectFuel;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter; otherwise it would dump the struct's bytes.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class TrainDriveTest : public testing::TestWithParam<DriveCase> {};

// The expected values come from the per-second rates listed with the cases. Held on the flat for
// 0.5 s, fuel falls by 25 x 0.5 = 12.5 to 87.5; the steep climb burns the same although the train
// stays at rest, because fuel follows the throttle and not the movement. Held for 0.2 s and then
// let go, speed ends at 3.4 - 2.4 = 1.0 with 5 units burnt.
TEST_P(TrainDriveTest, SpeedAndFuelFollowThrottleSlopeAndFriction) {
    const DriveCase& c = GetParam();
    TrainWorld world(c.track);
    Train& train = world.Spawn();
    // Taken after Spawn has stepped one frame, so settling in is not counted as travel.
    const float start = train.DistanceTravelled();
    Drive(world, c.seconds, c.hold);
    EXPECT_NEAR(train.GetSpeed(), c.expectSpeed, 1e-3f) << c.name;
    EXPECT_NEAR(train.GetFuel(), c.expectFuel, 1e-3f) << c.name;
    EXPECT_GE(train.GetSpeed(), 0.0f) << "friction never reverses the train";
    EXPECT_GE(train.DistanceTravelled(), start - 1e-4f);
    EXPECT_EQ(train.GetTrainState(), State::DRIVING);
}

// Power 20, friction max(0.2 v, 3), gravity 4 x 9.81 x gradient, burn 25 per second.
INSTANTIATE_TEST_SUITE_P(
    Runs, TrainDriveTest,
    testing::Values(
        // Power less the minimum friction: 17 per second while v < 15.
        DriveCase{"flat_held_half_a_second", TrackShape::Straight(2000), Always, 0.5f, 17.0f * 0.5f, 87.5f},
        DriveCase{"flat_never_held", TrackShape::Straight(2000), Never, 1.0f, 0.0f, 100.0f},
        // 20 - 3.924 - 3.
        DriveCase{"uphill_held_half_a_second", TrackShape::Slope(2000, 0.1f), Always, 0.5f, 13.076f * 0.5f, 87.5f},
        // 3.924 - 3: the slope outweighs the minimum friction.
        DriveCase{"downhill_never_held", TrackShape::Slope(2000, -0.1f), Never, 1.0f, 0.924f, 100.0f},
        // Gravity beats the power: the throttle gives the crawl acceleration,
        // which the minimum friction holds at rest; the train never rolls back
        // behind its start.
        DriveCase{"steep_climb_held", TrackShape::Slope(2000, 1.0f), Always, 0.5f, 0.0f, 87.5f},
        // Held 0.2 s (3.4), then coasting at 3 per second on the flat.
        DriveCase{"flat_held_then_coasting", TrackShape::Straight(2000), For(0.2f), 1.0f, 3.4f - 3.0f * 0.8f, 95.0f}),
    [](const testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

// The two friction rules meet at 15, where 0.2 x 15 = 3. At 30 the train loses 6 per second; at 10
// the share would be 2, so the minimum of 3 applies. The coast has to pass through both ranges for
// the test to mean anything.
TEST(TrainFriction, TheMinimumFrictionWinsAtLowSpeedAndTheSpeedShareAboveIt) {
    TrainWorld world(TrackShape::Straight(3000));
    Train& train = world.Spawn();
    Drive(world, 3.0f, Always);
    // Drive leaves the screen held. No frame runs between this and reading the speed, so the first
    // comparison is already pure coasting.
    world.Release();
    float before = train.GetSpeed();
    // Well above the crossover at 15, so the speed share is exercised before the minimum takes
    // over.
    ASSERT_GT(before, 20.0f);
    bool sawLow = false;
    // The frame cap ends the loop if the train never stops; the last check then fails instead of
    // the test hanging.
    for (int i = 0; i < 1200 && train.GetSpeed() > 0.0f; ++i) {
        world.engine.Step();
        // The outer min covers the last frame: friction takes no more than the speed that is left,
        // which is why the train ends at exactly zero and does not swing below it.
        const float expected = std::min(std::max(0.2f * before, 3.0f) * DT, before);
        EXPECT_NEAR(before - train.GetSpeed(), expected, 1e-4f) << "at speed " << before;
        sawLow = sawLow || before < 15.0f;
        before = train.GetSpeed();
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(train.GetSpeed(), 0.0f);
}

// Once at rest on the climb, gravity pulls back at 3.924 per second against a friction of 3, so
// the train gathers only 0.924 per second. That slow return is why the run lasts 40 s after a 2 s
// hold.
TEST(TrainSlope, RollsBackAheadOfItsStartButNeverBehindIt) {
    TrainWorld world(TrackShape::Slope(2000, 0.1f));
    Train& train = world.Spawn();
    float lowest = 0.0f;
    // The lowest speed is sampled in each frame because the final speed is zero again. Starting
    // from zero, it stays there and fails the check below if the train never rolls back.
    Drive(world, 40.0f, For(2.0f), [&] { lowest = std::min(lowest, train.GetSpeed()); });
    EXPECT_LT(lowest, 0.0f) << "released on the climb, it rolls back";
    EXPECT_EQ(train.GetSpeed(), 0.0f);
    EXPECT_LT(train.DistanceTravelled(), train.Position) << "it stops once behind the start";
    // The stop comes after the start has been passed, so the train ends a little behind it; the
    // bound allows for that overshoot.
    EXPECT_GT(train.DistanceTravelled(), train.Position - 2.0f);
}

TEST(TrainFuel, HoldingWithAnEmptyTankGivesNoThrustButStillCountsDanger) {
    TrainWorld world(TrackShape::Curve(150, 40, 180, 300));
    // With the marker at zero the train counts as past it, so being dry and slow is not enough to
    // fail the level and the derailment decides the result.
    world.Host().fuelMarker = 0.0f;
    Train& train = world.Spawn(100.0f);  // dry after 4 s, as the curve begins
    float dryAt = -1.0f;
    float dangerWhileDry = 0.0f;
    float time = 0.0f;
    Drive(world, 8.0f, Always, [&] {
        time += DT;
        if (train.IsOutOfFuel() && dryAt < 0.0f) dryAt = time;
        // Tracked only while dry, so a danger of 1 cannot be left over from before the tank
        // emptied.
        if (train.IsOutOfFuel()) dangerWhileDry = std::max(dangerWhileDry, train.DegreeOfDanger());
    });
    ASSERT_GT(dryAt, 0.0f);
    EXPECT_EQ(train.GetFuel(), 0.0f);
    EXPECT_EQ(dangerWhileDry, 1.0f);
    EXPECT_EQ(train.GetTrainState(), State::FALLEN_OFF) << "dry but held through the curve, it derails";
    // The train is both dry and derailed here, and the two must not each ask for the results.
    ASSERT_EQ(world.Host().shown.size(), 1u) << "the fail results show once";
    EXPECT_EQ(world.Host().shown[0].status, LevelCompleteStatus::LEVEL_FAIL);
}

struct DryCase {
    const char* name;
    float maxFuel;
    float fuelMarker;
    // Seconds from running dry to the fail results.
    float expectFailAfterDry;
};

void PrintTo(const DryCase& c, std::ostream* os) { *os << c.name; }

class TrainRunsDryTest : public testing::TestWithParam<DryCase> {};

// At 25 per second a tank of 5 is dry after 0.2 s at speed 3.4, and a tank of 10 after 0.4 s at
// 6.8. Each expectation is the coasting time until the failing condition holds, plus the 2 s
// before the results show: for the larger tank (6.8 - 5) / 3 = 0.6, so 2.6 s in all.
TEST_P(TrainRunsDryTest, FailsWhenShortOfTheMarkerAndSlowOrWhenStopped) {
    const DryCase& c = GetParam();
    TrainWorld world(TrackShape::Straight(2000));
    world.Host().fuelMarker = c.fuelMarker;
    Train& train = world.Spawn(c.maxFuel);
    // Kept as a frame number because the host stamps its requests with frames; -1 means not dry
    // yet.
    int64_t dryFrame = -1;
    // Long enough for the slowest case, which is dry at 0.2 s and fails about 3.13 s later. The
    // screen stays held, so the coasting also shows that an empty tank gives no thrust.
    Drive(world, 6.0f, Always, [&] {
        if (train.IsOutOfFuel() && dryFrame < 0) dryFrame = platform::Time::frameCount();
    });
    ASSERT_GE(dryFrame, 0);
    ASSERT_EQ(world.Host().shown.size(), 1u) << c.name;
    EXPECT_EQ(world.Host().shown[0].status, LevelCompleteStatus::LEVEL_FAIL);
    const float after = static_cast<float>(world.Host().shown[0].frame - dryFrame) * DT;
    EXPECT_NEAR(after, c.expectFailAfterDry, 3.0f * DT) << c.name;
    EXPECT_EQ(train.GetSpeed(), 0.0f) << "held at rest behind the fail results";
    // Running dry fails the level without a state of its own, unlike a derailment.
    EXPECT_EQ(train.GetTrainState(), State::DRIVING);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TrainRunsDryTest,
    testing::Values(
        // Dry at 3.4, below the threshold 5, short of the marker: at once.
        DryCase{"slow_short_of_the_marker", 5.0f, 0.9f, 2.0f},
        // Dry at 6.8: coasts until it falls below 5 (0.6 s at 3 per second).
        DryCase{"fast_short_of_the_marker", 10.0f, 0.9f, 0.6f + 2.0f},
        // Past the marker only a stop fails it: 3.4 / 3 seconds of coasting.
        DryCase{"slow_past_the_marker", 5.0f, 0.0f, 3.4f / 3.0f + 2.0f}),
    [](const testing::TestParamInfo<DryCase>& info) { return std::string(info.param.name); });

TEST(TrainFinish, BrakesToRestBeyondTheStationAndAsksForTheResultsOnce) {
    TrainWorld world(TrackShape::Straight(600), 60.0f, 30.0f);  // finish 540, station 570
    // 14 s of holding burns 350, so the larger tank keeps the train from running dry before it
    // stops.
    Train& train = world.Spawn(400.0f);
    int fireworks = 0;
    int crossed = 0;
    auto a = GameplayEvents::FireworksEvent.Subscribe([&] { ++fireworks; });
    auto b = GameplayEvents::CrossedFinishLineEvent.Subscribe([&] { ++crossed; });
    int64_t crossedFrame = -1;
    float speedAtFinish = 0.0f;
    float positionAtFinish = 0.0f;
    // The throttle is held to the end, so the braking has to win over a screen that is still
    // pressed.
    Drive(world, 14.0f, Always, [&] {
        // Only the first frame in this state is kept. The callback runs after the step, so the
        // position is already slightly past the line.
        if (crossedFrame < 0 && train.GetTrainState() == State::END_OF_RACE) {
            crossedFrame = platform::Time::frameCount();
            speedAtFinish = train.GetSpeed();
            positionAtFinish = train.DistanceTravelled();
        }
    });
    ASSERT_GE(crossedFrame, 0);
    // Guards the setup: the train must arrive fast, or stopping in the remaining distance would
    // prove little.
    EXPECT_GT(speedAtFinish, 30.0f);
    EXPECT_EQ(world.Host().advanced, 1);
    EXPECT_EQ(fireworks, 1);
    EXPECT_EQ(crossed, 1);
    EXPECT_EQ(train.GetSpeed(), 0.0f);
    // Finish-to-station 30 plus the station offset 10, from where the
    // locomotive was in the frame it crossed the line.
    EXPECT_GT(positionAtFinish, 540.0f);
    // From about 540 the train comes to rest near 580, which is 10 past the station at 570 and
    // still on the 600 track.
    EXPECT_NEAR(train.DistanceTravelled() - positionAtFinish, 40.0f, 1.0f);
    ASSERT_EQ(world.Host().shown.size(), 1u);
    EXPECT_EQ(world.Host().shown[0].status, LevelCompleteStatus::LEVEL_COMPLETE);
    // The results are due 3 s after the crossing, counted in frames.
    EXPECT_NEAR(static_cast<float>(world.Host().shown[0].frame - crossedFrame) * DT, 3.0f, 2.0f * DT);
}

struct CurveCase {
    const char* name;
    bool useSettings;
    bool derailingActive;
    std::function<bool(float)> hold;
    bool expectDerail;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class TrainCurveTest : public testing::TestWithParam<CurveCase> {};

// The track runs straight to 150, then turns through a half circle of radius 40, about 126 units
// long, so the danger builds between roughly 150 and 276. Each case differs in how the screen is
// held there or in whether derailing is switched on.
TEST_P(TrainCurveTest, DerailsOnlyWhenHeldAtFullDangerLongerThanTheFallOffTime) {
    const CurveCase& c = GetParam();
    if (c.useSettings) {
        auto document = std::make_shared<traintest::GameSettingsDocument>();
        // Starting from the full defaults leaves the derailing switch as the only difference from
        // a run without settings; a bare group would bring in zeros as well.
        document->trainSettings = traintest::DefaultTrainSettings();
        document->trainSettings->derailingActive = c.derailingActive;
        // Published before the train is spawned, so its setup already finds the document.
        traintest::UseSettings(document);
    }
    TrainWorld world(TrackShape::Curve(150, 40, 180, 300));
    Train& train = world.Spawn();
    float fullDangerTime = 0.0f;
    float longestFullDanger = 0.0f;
    float maxDanger = 0.0f;
    int64_t derailFrame = -1;
    Drive(world, 9.0f, c.hold, [&] {
        // Once the train has left DRIVING its danger is no longer sampled; only the first derailed
        // frame is noted, for timing the results.
        if (train.GetTrainState() != State::DRIVING) {
            if (derailFrame < 0 && train.HasFallenOff()) derailFrame = platform::Time::frameCount();
            return;
        }
        const float danger = train.DegreeOfDanger();
        maxDanger = std::max(maxDanger, danger);
        // One frame below full danger restarts the count, so this measures unbroken time. Pumping
        // the throttle relies on the same rule in the train.
        fullDangerTime = danger >= 1.0f ? fullDangerTime + DT : 0.0f;
        longestFullDanger = std::max(longestFullDanger, fullDangerTime);
    });
    if (!c.expectDerail) {
        EXPECT_NE(train.GetTrainState(), State::FALLEN_OFF) << c.name;
        // Also rules out a failure by another route, such as coming to a stop with an empty tank.
        EXPECT_TRUE(world.Host().shown.empty());
        return;
    }
    ASSERT_TRUE(train.HasFallenOff()) << c.name;
    // The fall-off time is 0.8 s, but the frame that derails returns before it is counted, so the
    // measured time may come out about a frame short.
    EXPECT_GT(longestFullDanger, 0.8f - 1.5f * DT);
    EXPECT_GT(train.CentripetalAcceleration(), TrainWorld::MAX_WARNING);
    EXPECT_EQ(train.GetUnitHUD(), nullptr) << "the gauge goes with the derailment";
    // A derailment takes the whole train, so the locomotive and the carriages alike must be handed
    // to physics with their followers off.
    for (int i = 0; i < train.GetCarCount(); ++i) {
        for (const auto& body : train.GetCar(i)->GetRigidBodies()) EXPECT_FALSE(body->IsKinematic());
        EXPECT_FALSE(train.GetCar(i)->Waggon->IsEnabled());
    }
    ASSERT_EQ(world.Host().shown.size(), 1u);
    EXPECT_EQ(world.Host().shown[0].status, LevelCompleteStatus::LEVEL_FAIL);
    // The results follow 2 s after the first derailed frame.
    EXPECT_NEAR(static_cast<float>(world.Host().shown[0].frame - derailFrame) * DT, 2.0f, 2.0f * DT);
}

// With power 20 the maximum warning acceleration is 20; the turn of radius 40
// at 50 or more gives 0.5 x v (the turn rate is capped at 0.5).
INSTANTIATE_TEST_SUITE_P(
    Runs, TrainCurveTest,
    testing::Values(CurveCase{"held_without_settings", false, true, Always, true},
                    CurveCase{"held_with_derailing_on", true, true, Always, true},
                    CurveCase{"held_with_derailing_off", true, false, Always, false},
                    // Built up speed, then coasting through the curve: always safe.
                    CurveCase{"coasting_through", false, true, For(3.0f), false},
                    // Letting go every 0.5 s resets the time at full danger.
                    CurveCase{"pumping_the_throttle", false, true,
                              [](float t) { return t < 3.0f || std::fmod(t, 0.5f) > 2.0f * DT; }, false}),
    [](const testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// The minimum warning is the maximum less the warning range of 0.4: 20 x 0.6 = 12.
TEST(TrainDanger, ReachesOneAtTheMaximumWarningAndIsZeroWhenNotHeld) {
    TrainWorld world(TrackShape::Curve(150, 40, 180, 300));
    Train& train = world.Spawn();
    bool checked = false;
    Drive(world, 4.2f, Always, [&] {
        if (train.GetTrainState() != State::DRIVING) return;
        const float danger = train.DegreeOfDanger();
        EXPECT_FLOAT_EQ(train.GetMaxWarningAcceleration(), TrainWorld::MAX_WARNING);
        EXPECT_FLOAT_EQ(train.GetMinWarningAcceleration(), TrainWorld::MAX_WARNING * 0.6f);
        EXPECT_GE(danger, 0.0f);
        EXPECT_LE(danger, 1.0f);
        checked = true;
    });
    // The callback returns early outside DRIVING; without this flag the test could pass with no
    // frame examined.
    EXPECT_TRUE(checked);
    // The train is still moving, so the danger has to drop because the screen was let go, within a
    // single frame.
    world.Release();
    world.engine.Step();
    EXPECT_EQ(train.DegreeOfDanger(), 0.0f);
}

TEST(TrainTimeScale, FramesWithoutElapsedTimeMoveNothingAndCannotDerail) {
    TrainWorld world(TrackShape::Curve(150, 40, 180, 300));
    Train& train = world.Spawn();
    // Into the curve at full danger, short of the fall-off time.
    Drive(world, 4.4f, Always);
    // These two checks set the scene: without full danger and a train still on the rails, the
    // frozen frames would prove nothing.
    ASSERT_EQ(train.DegreeOfDanger(), 1.0f);
    ASSERT_EQ(train.GetTrainState(), State::DRIVING);
    const float position = train.DistanceTravelled();
    const float fuel = train.GetFuel();
    // Drive has left the screen held, so only the stopped clock stands between the train and
    // derailing. The 180 frames would far exceed the 0.8 s fall-off time if they counted as time.
    platform::Time::SetTimeScale(0.0f);
    world.engine.Step(180);
    EXPECT_EQ(train.GetTrainState(), State::DRIVING);
    EXPECT_EQ(train.DistanceTravelled(), position);
    EXPECT_EQ(train.GetFuel(), fuel);
    // With no time elapsed there is no acceleration to judge, so the danger reads zero even though
    // the screen is held in the curve.
    EXPECT_EQ(train.DegreeOfDanger(), 0.0f);
    // The checks above are EXPECTs and do not return on failure, so the scale is restored even
    // when one fails.
    platform::Time::SetTimeScale(1.0f);
    world.engine.Step();
    // The smoothing starts again from this frame's value.
    EXPECT_GT(train.CentripetalAcceleration(), 0.0f);
    EXPECT_GT(train.DistanceTravelled(), position);
}

TEST(TrainTutorial, TheTouchToGoPromptIsAskedForOnTheFirstLevelOnly) {
    TrainWorld world(TrackShape::Straight(2000));
    // The host starts at level 3, so the first level has to be chosen before the train is set up.
    world.Host().levelNum = 0;
    world.Spawn();
    int touchToGo = 0;
    int clear = 0;
    auto a = GameplayEvents::TutorialShowTouchToGo.Subscribe([&] { ++touchToGo; });
    auto b = GameplayEvents::TutorialClearAll.Subscribe([&] { ++clear; });
    // The first quarter second, about 15 frames, is not held and asks for the prompt in each
    // frame; the second quarter is held and clears it in each frame. The tolerance of one allows
    // for where the change falls.
    Drive(world, 0.5f, [](float t) { return t >= 0.25f; });
    EXPECT_NEAR(touchToGo, 15, 1);
    EXPECT_NEAR(clear, 15, 1);
    // The level index moves on while the same train keeps running, so the routine has to notice
    // the change itself.
    world.Host().levelNum = 1;
    touchToGo = clear = 0;
    world.engine.Step(10);
    EXPECT_EQ(touchToGo + clear, 0) << "the routine ends once the level index moves on";
}

TEST(TrainTutorial, NoPromptOnLaterLevels) {
    TrainWorld world(TrackShape::Straight(2000));
    world.Host().levelNum = 3;
    world.Spawn();
    int prompts = 0;
    auto a = GameplayEvents::TutorialShowTouchToGo.Subscribe([&] { ++prompts; });
    auto b = GameplayEvents::TutorialClearAll.Subscribe([&] { ++prompts; });
    // Not holding is the condition that brings up the prompt on the first level, so silence here
    // is down to the level index.
    Drive(world, 0.5f, Never);
    EXPECT_EQ(prompts, 0);
}

// The offsets are checked in each frame, because a drift that is corrected a frame later would not
// show at the end. Followers may stray by up to Train::Limit before they are put back, hence the
// tolerance.
TEST(TrainCars, FollowTheLocomotiveAtCarSpacingWithAxlesEitherSide) {
    TrainWorld world(TrackShape::Curve(150, 40, 180, 300));
    Train& train = world.Spawn();
    ASSERT_EQ(train.GetCarCount(), 3) << "the locomotive and ceil(100 / 80) carriages";
    Drive(world, 8.0f, For(3.0f), [&] {
        for (int i = 0; i < train.GetCarCount(); ++i) {
            TrainCar& car = *train.GetCar(i);
            if (i > 0) {
                const float gap = train.GetCar(i - 1)->GetPosition() - car.GetPosition();
                EXPECT_NEAR(gap, Train::CarSize + Train::CarGap, Train::Limit + 1e-3f);
            }
            EXPECT_NEAR(car.FrontAxis->GetDistance() - car.GetPosition(), 4.0f, Train::Limit + 1e-3f);
            EXPECT_NEAR(car.GetPosition() - car.BackAxis->GetDistance(), 4.0f, Train::Limit + 1e-3f);
        }
    });
    EXPECT_GT(train.DistanceTravelled(), 180.0f) << "the run went into the curve";
    const Vector3 locomotive = train.GetCar(0)->BodyTransform().GetPosition();
    const Vector3 carriage = train.GetCar(1)->BodyTransform().GetPosition();
    // Measured straight through space while the cars keep their spacing along the track. On a
    // curve of radius 40, an arc of 11 spans about 10.97, well inside the tolerance.
    EXPECT_NEAR(Vector3::Distance(locomotive, carriage), 11.0f, 0.5f);
}

TEST(TrainCosmetics, TheTrainWearsTheEquippedCosmetic) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    ASSERT_NE(train.GetCosmetic(), nullptr);
    EXPECT_EQ(train.GetCosmetic()->clientID, "train_red");
    // The name comes from the template that the cosmetic's model points to, so it shows which
    // model was built.
    EXPECT_EQ(train.GetCar(0)->GetGameObject().GetName(), "Locomotive");
    for (int i = 0; i < train.GetCarCount(); ++i) {
        EXPECT_EQ(train.GetCar(i)->m_bodies[0]->GetSharedMaterial()->GetName(), "RedBody");
        EXPECT_EQ(train.GetCar(i)->m_wheels[0]->GetSharedMaterial()->GetName(), "RedWheels");
    }
    auto& steam = *train.GetCar(0)->m_smokeEffects[0];
    Drive(world, 0.2f, Always);
    // 42 is the cosmetic's own smoke rate; steam runs at it while the screen is held and stops
    // when it is let go.
    EXPECT_EQ(steam.GetEmissionRateOverTime(), 42.0f);
    world.Release();
    world.engine.Step();
    EXPECT_EQ(steam.GetEmissionRateOverTime(), 0.0f);
}

// The fuel fills the carriages from the front, 80 to each: the first holds the units up to 80 and
// the second those from 80 to 160. Burning 100 empties the second and leaves 60 / 80 = 0.75 of the
// first. The locomotive carries no coal.
TEST(TrainCoal, EachCarriageShowsItsShareOfTheFuelTheFirstEmptyingLast) {
    TrainWorld world(TrackShape::Straight(4000));
    Train& train = world.Spawn(160.0f);
    ASSERT_EQ(train.GetCarCount(), 3);
    auto active = [&](int car) { return train.GetCar(car)->m_coalVolume->ActiveCoalCount(); };
    EXPECT_EQ(active(0), 0);
    EXPECT_EQ(active(1), 58);
    EXPECT_EQ(active(2), 58);
    Drive(world, 4.0f, Always);  // 100 burnt: 60 left
    EXPECT_NEAR(train.GetFuel(), 60.0f, 1e-2f);
    EXPECT_NEAR(active(1), 0.75f * 58.0f, 1.0f);
    EXPECT_EQ(active(2), 0);
    EXPECT_EQ(active(0), 0);
}

TEST(TrainHud, TheGaugeIsHiddenOverTheFirstCarriageUntilTheGameStarts) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    ASSERT_NE(train.GetUnitHUD(), nullptr);
    EXPECT_FALSE(train.GetUnitHUD()->activeSelf());
    // Compared by address: the gauge must hang on the first carriage's own body object.
    EXPECT_EQ(world.Host().gaugeTarget, &train.GetCar(1)->BodyTransform().GetGameObject());
    GameplayEvents::SendGameStartedEvent();
    // No frame is stepped after the event, so the gauge and the movement have to respond inside
    // the handler.
    EXPECT_TRUE(train.GetUnitHUD()->activeSelf());
    EXPECT_TRUE(train.IsMoving());
}

TEST(TrainSettings, AZeroThatADivisorOrCapWouldBreakOnKeepsTheTrainsOwnValue) {
    auto document = std::make_shared<traintest::GameSettingsDocument>();
    // The fields not set below stay at zero, which is the input under test.
    document->trainSettings = std::make_shared<traintest::GameSettingsDocument::TrainSettings>();
    document->trainSettings->derailingActive = true;
    document->trainSettings->rateOfFuelBurn = 10.0f;
    traintest::UseSettings(document);
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    EXPECT_EQ(train.m_rateOfFuelBurn, 10.0f);
    EXPECT_EQ(train.m_fuelPerCarriage, 80.0f);
    EXPECT_EQ(train.maxCurvature, 0.5f);
    EXPECT_EQ(train.m_maxChuffRateSpeed, 20.0f);
    EXPECT_EQ(train.m_warningRange, 0.4f);
    // Gravity is only multiplied by this, so zero simply switches slopes off and is accepted.
    EXPECT_EQ(train.m_gravityMultiplier, 0.0f) << "a zero that breaks nothing is taken as it is";
    // A new document retunes the running train.
    document->trainSettings->rateOfFuelBurn = 5.0f;
    document->trainSettings->fuelPerCarriage = 40.0f;
    // The same document object was edited in place; the event is what makes the train read it
    // again.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(train.m_rateOfFuelBurn, 5.0f);
    EXPECT_EQ(train.m_fuelPerCarriage, 40.0f);
    // At 40 per carriage a fresh train would have ceil(100 / 40) = 3 carriages and so 4 cars, so a
    // count of 3 shows that retuning does not rebuild it.
    EXPECT_EQ(train.GetCarCount(), 3) << "the carriages stay";
    Drive(world, 1.0f, Always);
    EXPECT_NEAR(train.GetFuel(), 95.0f, 1e-3f);
    // Would catch a zero setting that had slipped into a division and spread through the speed.
    EXPECT_TRUE(std::isfinite(train.GetSpeed()));
}

TEST(TrainSettings, WithoutTheGroupEveryDefaultStands) {
    // The document exists but its train group is left null, unlike the zero-filled group in the
    // test before.
    auto document = std::make_shared<traintest::GameSettingsDocument>();
    traintest::UseSettings(document);
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    EXPECT_EQ(train.m_friction, 0.2f);
    EXPECT_EQ(train.m_minFriction, 3.0f);
    EXPECT_EQ(train.m_rateOfFuelBurn, 25.0f);
    EXPECT_EQ(train.m_lowFuelLevel, 20.0f);
}

TEST(TrainPower, SetPowerTakesTheWarningAccelerationsFromTheCurve) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    // Replaces the flat curve given at spawn and takes effect with the next SetPower. Between (20,
    // 50) and (100, 120) it rises 0.875 per unit of power, so 60 gives 50 + 40 x 0.875 = 85.
    train.m_powerToMaxWarning = platform::AnimationCurve::Linear(20.0f, 50.0f, 100.0f, 120.0f);
    train.SetPower(60.0f);
    EXPECT_FLOAT_EQ(train.GetMaxWarningAcceleration(), 85.0f);
    EXPECT_FLOAT_EQ(train.GetMinWarningAcceleration(), 85.0f * 0.6f);
    train.m_powerToMaxWarning = platform::AnimationCurve{std::vector<platform::Keyframe>{}};
    train.SetPower(20.0f);
    EXPECT_FLOAT_EQ(train.GetMaxWarningAcceleration(), 85.0f) << "an empty curve changes nothing";
    train.SetMaxFuel(40.0f);
    // A new tank size also fills the tank, so the level reads full straight away.
    EXPECT_EQ(train.GetFuel(), 40.0f);
    EXPECT_EQ(train.FuelTankLevel(), 1.0f);
}

}  // namespace
