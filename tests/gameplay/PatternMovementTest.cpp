// Pattern movement stepped by the frame loop at 4 frames a second (exact
// binary times): repeats, ping-pong, reverse, phase offsets, runs of no
// length, spline rides; the pattern's order, its carried-over time and its
// bounded search; and the drawer of straight moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/pattern/Pattern.h"
#include "gameplay/pattern/PatternDrawer.h"
#include "gameplay/pattern/PatternMovement.h"
#include "platform/objects/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "tests/gameplay/SplineWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using TBGameplay::Pattern;
using TBGameplay::PatternMovement;
using Type = PatternMovement::TYPE;

// Steps movement components one fixed frame at a time and compares the positions they leave on the
// transform. A MoveSpec is copied onto a component by AddMovement; the movement tests then play it
// themselves with a callback that records how far past its end each finish came. The pattern tests
// hand several movements to a Pattern, which starts them itself and passes the leftover time from
// one to the next. Because a quarter of a second and most durations here are exact in binary,
// positions are mostly compared for equality, and a change of the frame length would alter nearly
// every expected list.
constexpr float kFrame = 0.25f;

// The defaults move x from 0 to 4 in one second, which is one unit a frame. The tests name the
// fields in designated initialisers, which must follow the declaration order, so reordering the
// fields breaks those initialisers.
struct MoveSpec {
    Type type = Type::POSITION;
    Vector3 initial{};
    Vector3 end{4.0f, 0.0f, 0.0f};
    float duration = 1.0f;
    // Counts the runs after the first: 0 plays once, 2 plays three times, and a negative count
    // goes on until stopped.
    int loops = 0;
    bool pingpong = false;
    bool reversed = false;
    // Shifts the phase, not the length: with 0.25 in a one-second run the movement starts a
    // quarter of the way in and still plays for a full second.
    float initialTime = 0.0f;
};

// Copies the spec and does not start anything. Callers that need a spline, another target or a
// start of its own set those on the returned component before the first frame.
PatternMovement& AddMovement(GameObject& object, const MoveSpec& spec) {
    auto& movement = object.AddComponent<PatternMovement>();
    movement.m_type = spec.type;
    movement.m_initial = spec.initial;
    movement.m_end = spec.end;
    movement.m_duration = spec.duration;
    movement.m_loops = spec.loops;
    movement.m_pingpong = spec.pingpong;
    movement.m_reversed = spec.reversed;
    movement.m_initialTime = spec.initialTime;
    return movement;
}

class PatternMovementTest : public ::testing::Test {
protected:
    // x of the object after each of frames frames.
    std::vector<float> TrackX(const GameObject& object, int frames) {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i) {
            // The step comes before the reading, so the first entry is the place after one frame
            // and the starting place is not in the list.
            m_engine.Step();
            xs.push_back(object.GetTransform().GetLocalPosition().x);
        }
        return xs;
    }

    testsupport::TestEngine m_engine{kFrame};
    // Holds one entry per finished movement: the size tells how often the callback ran, the value
    // how many seconds too late the finish was noticed.
    std::vector<float> m_overshoots;
    PatternMovement::Callback Record() {
        return [this](float overshoot) { m_overshoots.push_back(overshoot); };
    }
};

TEST_F(PatternMovementTest, RunsRepeatPingPongAndReverseAsAuthored) {
    struct RunCase {
        const char* name;
        MoveSpec spec;
        std::vector<float> xs;  // after each frame; the callback follows the last
    };
    // A run of 0.5 s takes two frames, so the ping-pong case shows 2, 4, then 2, 0 on the way
    // back, then 2, 4. The phase case stands at 0.5, 0.75, 1.0 and 1.25 s after its frames; the
    // full second still shows the end, 4, and the last wraps to 0.25 s, which is x = 1.
    const RunCase cases[] = {
        {"one run", {.duration = 1.0f}, {1, 2, 3, 4}},
        {"reversed", {.duration = 1.0f, .reversed = true}, {3, 2, 1, 0}},
        {"two loops make three runs", {.duration = 0.5f, .loops = 2}, {2, 4, 2, 4, 2, 4}},
        {"ping-pong turns each run", {.duration = 0.5f, .loops = 2, .pingpong = true}, {2, 4, 2, 0, 2, 4}},
        {"a phase offset wraps and ends where it began",
         {.duration = 1.0f, .initialTime = 0.25f},
         {2, 3, 4, 1}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would otherwise still hold the previous case's
        // finish.
        m_overshoots.clear();
        GameObject& object = GameObject::Create(c.name);
        PatternMovement& movement = AddMovement(object, c.spec);
        movement.Play(Record(), 0.0f, 1.0f);
        const auto frames = static_cast<int>(c.xs.size());
        const std::vector<float> seen = TrackX(object, frames);
        EXPECT_EQ(seen, c.xs);
        // One entry of zero means one call, made in the frame in which the run ended exactly.
        EXPECT_EQ(m_overshoots, std::vector<float>{0.0f});
        EXPECT_FALSE(movement.IsPlaying());
        // Two further frames would reveal a callback that repeats after the end.
        TrackX(object, 2);
        EXPECT_EQ(m_overshoots.size(), 1u);
    }
}

TEST_F(PatternMovementTest, ANegativeLoopCountRepeatsUntilStoppedAndStopCanReset) {
    GameObject& object = GameObject::Create("Endless");
    PatternMovement& movement = AddMovement(object, {.duration = 0.5f, .loops = -1, .pingpong = true});
    movement.Play(Record(), 0.0f, 1.0f);
    // 100 frames are fifty runs of two frames; the extra one stands halfway through the next run,
    // at x = 2.
    m_engine.Step(101);
    EXPECT_TRUE(movement.IsPlaying());
    EXPECT_EQ(object.GetTransform().GetLocalPosition().x, 2.0f);
    // Stopping with a reset puts the object back to the start of the move and does not count as a
    // finish, so the callback stays silent.
    movement.Stop(true);
    EXPECT_FALSE(movement.IsPlaying());
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), Vector3::Zero());
    EXPECT_TRUE(m_overshoots.empty());
    // The authored count is still there afterwards; playing did not use it up.
    EXPECT_EQ(movement.Loops(), -1);
}

TEST_F(PatternMovementTest, ASpeedMultiplierShortensTheRunAndTheCallbackGetsTheOvershoot) {
    GameObject& object = GameObject::Create("Fast");
    PatternMovement& movement = AddMovement(object, {.duration = 0.75f});
    // At double speed a frame advances the run by 0.5 s. The first reaches 0.5 / 0.75 of the way,
    // or 8/3; the second comes to 1.0 s, is held at the end, 4, and reports the 0.25 s beyond
    // 0.75.
    movement.Play(Record(), 0.0f, 2.0f);
    const std::vector<float> xs = TrackX(object, 2);
    EXPECT_NEAR(xs[0], 8.0f / 3.0f, 1e-5f);
    EXPECT_EQ(xs[1], 4.0f);
    EXPECT_EQ(m_overshoots, std::vector<float>{0.25f});
}

TEST_F(PatternMovementTest, ARunOfNoLengthEndsOnItsFirstFrameWithoutMovingTheTarget) {
    GameObject& object = GameObject::Create("Instant");
    // 7 lies outside the move from 0 to 4, so a position written by the movement would show at
    // once.
    object.GetTransform().SetLocalPosition({7.0f, 0.0f, 0.0f});
    PatternMovement& movement = AddMovement(object, {.duration = 0.0f, .loops = 1});
    movement.Play(Record(), 0.0f, 1.0f);
    EXPECT_EQ(TrackX(object, 1), std::vector<float>{7.0f});
    EXPECT_TRUE(m_overshoots.empty());  // the first frame used up the repetition
    EXPECT_EQ(TrackX(object, 1), std::vector<float>{7.0f});
    EXPECT_EQ(m_overshoots, std::vector<float>{0.0f});
}

TEST_F(PatternMovementTest, RotationAndScaleActOnTheLocalValues) {
    GameObject& object = GameObject::Create("Turner");
    // Two movements run on the same object at once, each on its own part of the transform, and
    // neither is given a callback.
    AddMovement(object, {.type = Type::SCALE, .initial = {1, 1, 1}, .end = {3, 3, 3}, .duration = 0.5f})
        .Play(nullptr, 0.0f, 1.0f);
    AddMovement(object, {.type = Type::ROTATION, .initial = {0, 0, 0}, .end = {0, 90, 0}, .duration = 0.5f})
        .Play(nullptr, 0.0f, 1.0f);
    m_engine.Step();
    // Halfway from 1 to 3 after one of two frames.
    EXPECT_EQ(object.GetTransform().GetLocalScale(), (Vector3{2, 2, 2}));
    m_engine.Step();
    // The angle is read back from a rotation, so it is compared with a tolerance.
    EXPECT_NEAR(object.GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PatternMovementTest, ASplineRideFollowsTheCurveAndFacesAlongIt) {
    TBGameplay::Spline& spline = splinetest::MakeSpline();
    GameObject& rider = GameObject::Create("Rider");
    PatternMovement& ride = AddMovement(rider, {.type = Type::SPLINE, .duration = 1.0f, .reversed = true});
    // A MoveSpec has no spline, so it is set here, before the ride is played.
    ride.m_spline = &spline;
    ride.SetOrientate(true);
    ride.SetRotationDirectionVector(PatternMovement::DirectionVector::UP);
    ride.Play(nullptr, 0.0f, 1.0f);
    // Reversed: t runs from curve(1) back to curve(0); x = 1 + 3t.
    EXPECT_EQ(TrackX(rider, 4), (std::vector<float>{3.25f, 2.5f, 1.75f, 1.0f}));
    // The ride goes towards smaller x, yet the rider faces towards larger x: it looks along the
    // curve's own direction, not along its travel.
    EXPECT_NEAR(Vector3::Dot(rider.GetTransform().Forward(), Vector3::Right()), 1.0f, 1e-4f);
    EXPECT_EQ(ride.GetSplineCount(), 1);

    ride.Stop(true);
    // The reset goes to the curve's start at t = 0, although this reversed ride set out from the
    // other end, and it also undoes the turn.
    EXPECT_EQ(rider.GetTransform().GetLocalPosition(), spline.GetPoint(0.0f));
    EXPECT_EQ(rider.GetTransform().GetLocalRotation(), platform::Quaternion::Identity());
}

TEST_F(PatternMovementTest, AMovementPlayingAtStartMovesAnotherTargetWithItsHeadStart) {
    GameObject& object = GameObject::Create("Mover");
    GameObject& target = GameObject::Create("Target");
    PatternMovement& movement = AddMovement(object, {.duration = 1.0f});
    movement.SetMovementTarget(&target);
    movement.m_playAtStart = true;
    movement.m_timeOffset = 0.5f;
    // The head start of 0.5 s plus the first frame makes 0.75 s, so x = 3; the second frame
    // reaches the end. The object that carries the component stays where it was.
    EXPECT_EQ(TrackX(target, 2), (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), Vector3::Zero());
}

// A pattern of movements on one object, woken once all are there.
class PatternTest : public PatternMovementTest {
protected:
    // The order of the specs is the order of play. The movements are appended to m_movements
    // without clearing it, so a test that builds several patterns and reads the list must empty it
    // in between.
    Pattern& MakePattern(const std::vector<MoveSpec>& specs, bool pingpong, float timeOffset = 0.0f) {
        m_object = &GameObject::Create("Pattern");
        // Kept inactive while it is put together, so that the pattern's own fields are set and its
        // movements attached before anything wakes and starts playing.
        m_object->SetActive(false);
        for (const MoveSpec& spec : specs) m_movements.push_back(&AddMovement(*m_object, spec));
        auto& pattern = m_object->AddComponent<Pattern>();
        pattern.m_pingpong = pingpong;
        pattern.m_timeOffset = timeOffset;
        m_object->SetActive(true);
        return pattern;
    }

    GameObject* m_object = nullptr;
    std::vector<PatternMovement*> m_movements;
};

TEST_F(PatternTest, PingPongPlaysTheMovementsThereAndBackWithoutDrifting) {
    // 0 moves x from 0 to 1 and 1 from 1 to 2, half a second each: 0, 1,
    // 1 backwards, 0 backwards, 0, 1, ... two frames each, whichever of the
    // two comes first in the frame.
    MakePattern({{.end = {1, 0, 0}, .duration = 0.5f}, {.initial = {1, 0, 0}, .end = {2, 0, 0}, .duration = 0.5f}},
                true);
    // The last movement turns straight round, so 2 appears once at the top and 0 once at the
    // bottom. Exact equality over ten frames shows that no time is lost at the changes.
    EXPECT_EQ(TrackX(*m_object, 10), (std::vector<float>{0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0, 0.5f, 1}));
}

TEST_F(PatternTest, WithoutPingPongThePatternWrapsToItsFirstMovement) {
    Pattern& pattern =
        MakePattern({{.end = {1, 0, 0}, .duration = 0.5f}, {.initial = {1, 0, 0}, .end = {2, 0, 0}, .duration = 0.5f}},
                    false);
    // After 2 the object jumps back, showing 0.5 in the next frame, with no run in reverse.
    EXPECT_EQ(TrackX(*m_object, 6), (std::vector<float>{0.5f, 1, 1.5f, 2, 0.5f, 1}));
    // The sixth frame ends movement 0, and the pattern has already moved on to movement 1 within
    // that frame.
    EXPECT_EQ(pattern.CurrentIndex(), 1);
}

TEST_F(PatternTest, TheOvershootCarriesIntoTheNextMovement) {
    // 0 lasts 0.4 s: its second frame overshoots by 0.1 s, so 1 starts 0.1 s
    // in and shows 0.35 s one frame later.
    Pattern& pattern = MakePattern(
        {{.end = {1, 0, 0}, .duration = 0.4f}, {.initial = {10, 0, 0}, .end = {20, 0, 0}, .duration = 1.0f}}, false);
    const std::vector<float> xs = TrackX(*m_object, 3);
    // The frame that overshoots still shows the end of the first movement, not the start of the
    // second at 10.
    EXPECT_FLOAT_EQ(xs[1], 1.0f);
    // 0.35 of the way from 10 to 20.
    EXPECT_NEAR(xs[2], 13.5f, 1e-4f);
    EXPECT_EQ(pattern.CurrentIndex(), 1);
}

TEST_F(PatternTest, AHeadStartSkipsWholeMovementsAndANegativeOneStartsEarlier) {
    struct HeadStartCase {
        const char* name;
        float offset;
        float firstX;
    };
    // Movements of 0.5 s (x 0 to 1) and 1 s (x 10 to 20).
    const HeadStartCase cases[] = {
        {"0.75 s skips the first and starts 0.25 s into the second", 0.75f, 15.0f},
        {"-0.25 s starts the first 0.25 s in", -0.25f, 1.0f},
    };
    for (const HeadStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_movements.clear();
        MakePattern({{.end = {1, 0, 0}, .duration = 0.5f},
                     {.initial = {10, 0, 0}, .end = {20, 0, 0}, .duration = 1.0f}},
                    false, c.offset);
        EXPECT_EQ(TrackX(*m_object, 1), std::vector<float>{c.firstX});
    }
}

TEST_F(PatternTest, MovementsThatTakeNoTimeLeaveThePatternStoppedInsteadOfSearchingForEver) {
    struct StuckCase {
        const char* name;
        std::vector<MoveSpec> specs;
        float offset;
    };
    // The second case gives up as well, although a movement of one second follows the empty run.
    const StuckCase cases[] = {
        {"only runs of no length", {{.duration = 0.0f}, {.duration = 0.0f}}, 0.0f},
        {"a negative head start on a run of no length", {{.duration = 0.0f}, {.duration = 1.0f}}, -0.5f},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before the pattern is built, so that a message logged while it wakes is caught
        // too.
        testsupport::LogCapture log;
        m_movements.clear();
        MakePattern(c.specs, false, c.offset);
        // Several frames, to show that the pattern does not start again by itself.
        m_engine.Step(3);
        EXPECT_TRUE(log.Contains("found no movement to play"));
        for (PatternMovement* movement : m_movements) EXPECT_FALSE(movement->IsPlaying());
    }
}

TEST_F(PatternTest, StopPatternHaltsTheCurrentMovementAndPlayPatternGoesOnWithTheNext) {
    Pattern& pattern =
        MakePattern({{.end = {1, 0, 0}, .duration = 1.0f}, {.initial = {10, 0, 0}, .end = {20, 0, 0}, .duration = 1.0f}},
                    false);
    m_engine.Step(2);
    pattern.StopPattern();
    // Two frames took the first movement halfway, and there it stays while the pattern is stopped.
    EXPECT_EQ(TrackX(*m_object, 2), (std::vector<float>{0.5f, 0.5f}));
    pattern.PlayPattern();
    // The unplayed half of the first movement is dropped: the second starts from its beginning and
    // is 0.25 s in after one frame.
    EXPECT_EQ(TrackX(*m_object, 1), std::vector<float>{12.5f});
}

TEST_F(PatternTest, MovementsHandTheirTimingToThePattern) {
    // The pattern takes over repeating and turning. A movement that kept its own three loops would
    // play four runs before the pattern could go on.
    MakePattern({{.duration = 1.0f, .loops = 3, .pingpong = true}}, false);
    PatternMovement& movement = *m_movements.front();
    EXPECT_EQ(movement.Loops(), 0);
    EXPECT_FALSE(movement.m_pingpong);
    EXPECT_FALSE(movement.PlayAtStart());
}

TEST_F(PatternTest, ThePatternDrawerDrawsEachStraightMoveFromItsStartToItsEnd) {
    GameObject& object = GameObject::Create("Drawn");
    AddMovement(object, {.initial = {0, 0, 0}, .end = {1, 2, 3}});
    // A scale change has no path to draw, so three movements give two lines.
    AddMovement(object, {.type = Type::SCALE});
    AddMovement(object, {.initial = {5, 0, 0}, .end = {6, 0, 0}});
    object.AddComponent<TBGameplay::PatternDrawer>();
    // The lines exist after one frame; none of the movements has to be played for it.
    m_engine.Step();
    ASSERT_EQ(object.GetTransform().GetChildCount(), 2);
    const auto* first = object.GetTransform().GetChild(0).GetGameObject().GetComponent<platform::LineRenderer>();
    // The second line belongs to the third movement: lines keep the order of the movements and
    // leave no gap for the skipped one.
    const auto* second = object.GetTransform().GetChild(1).GetGameObject().GetComponent<platform::LineRenderer>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetGameObject().GetName(), TBGameplay::PatternDrawer::LINE_OBJECT_NAME);
    EXPECT_EQ(first->GetPositions(), (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(second->GetPositions(), (std::vector<Vector3>{{5, 0, 0}, {6, 0, 0}}));
}

}  // namespace
