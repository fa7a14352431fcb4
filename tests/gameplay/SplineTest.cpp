// The toolkit's Bezier spline: points along the default straight spline, the
// two mappings of t, approximate lengths, nearest-point sampling, the editing
// rules of the junction modes, and a spline whose points all coincide.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/spline/Spline.h"
#include "tests/gameplay/SplineWorld.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::Vector3;
using splinetest::MakeSpline;
using splinetest::StraightChain;
using TBGameplay::BezierControlPointMode;
using TBGameplay::Spline;

// The tests build a spline on an active object with MakeSpline, read or edit it through its public
// calls, and compare the answers with values worked out by hand. The hand work is possible because
// the chains are straight and their handles sit at thirds, so x runs linearly with a curve's
// parameter. Results that come from arithmetic are compared within a tolerance, while points an
// edit must leave alone are compared exactly. Splines given two or more curves with distributed
// evaluation also check how t is shared out between the curves.
constexpr float kTolerance = 1e-4f;

// The tolerance applies to each axis on its own, not to the distance between the points, and a
// failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SplineTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the engine is there before
    // MakeSpline creates its object, and no spline carries over to the next test.
    testsupport::TestEngine m_engine;
};

TEST_F(SplineTest, TheDefaultSplineIsAStraightSegmentFromOneToFour) {
    Spline& spline = MakeSpline();
    // A chain of n curves has 3n + 1 points because neighbouring curves share a junction: 4 points
    // make one curve, 7 make two.
    ASSERT_EQ(spline.ControlPointCount(), 4);
    EXPECT_EQ(spline.CurveCount(), 1);
    struct PointCase {
        float t;
        float x;
    };
    // With t clamped to 0..1, x is 1 + 3t: t = 0.5 gives 2.5, while -0.5 and 2 stop at the ends, 1
    // and 4.
    const PointCase cases[] = {{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.5f, 2.5f}, {1.0f, 4.0f}, {2.0f, 4.0f}};
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(spline.GetPoint(c.t), {c.x, 0.0f, 0.0f});
    }
    EXPECT_NEAR(spline.GetLengthApproximately(0.0f, 1.0f, 100.0f), 3.0f, kTolerance);
    // Velocity is the change of position per unit of t, so the slope of 1 + 3t gives 3; it is not
    // a unit direction.
    ExpectNear(spline.GetVelocity(0.5f), {3.0f, 0.0f, 0.0f});
}

TEST_F(SplineTest, LengthsSwapAReversedRangeClampItAndAnswerZeroWhenEmpty) {
    Spline& spline = MakeSpline();
    struct LengthCase {
        const char* name;
        float start;
        float end;
        float length;
    };
    // The whole segment is 3 long. A reversed range gives the same positive length, -1..2 is cut
    // to 0..1, and 1.5..2 collapses to the single value 1, which leaves a length of 0.
    const LengthCase cases[] = {
        {"first half", 0.0f, 0.5f, 1.5f},    {"reversed", 0.5f, 0.0f, 1.5f},
        {"past both ends", -1.0f, 2.0f, 3.0f}, {"empty", 0.3f, 0.3f, 0.0f},
        {"outside the spline", 1.5f, 2.0f, 0.0f},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(spline.GetLengthApproximately(c.start, c.end, 100.0f), c.length, kTolerance);
    }
}

TEST_F(SplineTest, ANarrowRangeEndsThoughItsStepCannotMoveT) {
    // From 0.5 a step of 2^-20 / 100 is below the rounding of t, so t stops
    // moving; the count of pieces still ends the walk.
    Spline& spline = MakeSpline();
    // Floats just above 0.5 lie 2^-24 apart, so this range is still 16 of them wide and does not
    // count as empty.
    const float narrow = std::ldexp(1.0f, -20);
    const float length = spline.GetLengthApproximately(0.5f, 0.5f + narrow, 100.0f);
    EXPECT_TRUE(std::isfinite(length));
    // The expected length is about 2.9e-6, nearly three times the tolerance, so an answer of 0
    // would fail.
    EXPECT_NEAR(length, 3.0f * narrow, 1e-6f);
}

TEST_F(SplineTest, TheNearestPointIsSampledAtStepsSetByTheAccuracy) {
    // Probed at the point of t = 0.107: steps of 0.2, 0.01 and 0.001 find
    // their nearest samples at 0.2, 0.11 and 0.107.
    Spline& spline = MakeSpline();
    const Vector3 probe = spline.GetPoint(0.107f);
    struct StepCase {
        float accuracy;
        float nearestT;
    };
    // Accuracies of 0, -3 and 2 share the coarsest step. There 0.2 is 0.093 from the probe and 0
    // is 0.107 away, so 0.2 wins; with steps of 0.01, 0.11 is 0.003 away and beats 0.10.
    const StepCase cases[] = {{0.0f, 0.2f}, {-3.0f, 0.2f}, {2.0f, 0.2f}, {100.0f, 0.11f}, {5000.0f, 0.107f}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.accuracy);
        // A start value outside 0..1 shows up if the call fails to write t.
        float t = -1.0f;
        const Vector3 nearest = spline.FindClosestPoint(probe, t, c.accuracy);
        EXPECT_NEAR(t, c.nearestT, 1e-5f);
        ExpectNear(nearest, spline.GetPoint(t));
    }
    // Past the end the last sample is nearest: t = 1 is never sampled.
    float t = -1.0f;
    // The coarse samples are 0, 0.2, 0.4, 0.6 and 0.8, and x at 0.8 is 1 + 3 * 0.8 = 3.4.
    ExpectNear(spline.FindClosestPoint({100.0f, 0.0f, 0.0f}, t, 0.0f), {3.4f, 0.0f, 0.0f});
    EXPECT_NEAR(t, 0.8f, 1e-6f);
}

TEST_F(SplineTest, DistributedEvaluationSharesTOutByLength) {
    // A curve of length 1, then one of length 3.
    Spline& spline = MakeSpline(StraightChain({0.0f, 1.0f, 4.0f}), true);
    ASSERT_EQ(spline.SegmentDistribution().size(), 2u);
    const float first = spline.SegmentDistribution()[0];
    // A share is a curve's length over the total: 1 / (1 + 3) = 0.25.
    EXPECT_NEAR(first, 0.25f, kTolerance);
    EXPECT_NEAR(spline.SegmentDistribution()[1], 0.75f, kTolerance);

    ExpectNear(spline.GetPoint(first), {1.0f, 0.0f, 0.0f});
    // Of t = 0.5, the first curve uses up 0.25; the remaining 0.25 over a share of 0.75 is a third
    // of the second curve, so x = 1 + 3 / 3 = 2. The undistributed mapping gives both curves half
    // of t, so the same 0.5 falls on the junction at x = 1.
    ExpectNear(spline.GetPoint(0.5f), {2.0f, 0.0f, 0.0f});
    ExpectNear(spline.GetPointInternal(0.5f, false), {1.0f, 0.0f, 0.0f});
    ExpectNear(spline.GetPoint(1.0f), {4.0f, 0.0f, 0.0f});
}

TEST_F(SplineTest, TheSharesStayAsTheyWereWhenTheSplineWasCreated) {
    Spline& spline = MakeSpline(StraightChain({0.0f, 1.0f, 4.0f}), true);
    // The second curve is now 9 long, so newly computed shares would begin with 0.1. After an edit
    // like this, t no longer follows the lengths.
    spline.SetControlPoint(6, {10.0f, 0.0f, 0.0f});
    EXPECT_NEAR(spline.SegmentDistribution()[0], 0.25f, kTolerance);
}

TEST_F(SplineTest, ASplineWhosePointsAllCoincideStaysFinite) {
    const Vector3 here{2.0f, 1.0f, 0.0f};
    Spline& spline = MakeSpline(std::vector<Vector3>(7, here), true);
    // The total length is 0, so dividing by it would give NaN; the two curves get equal shares
    // instead.
    for (float share : spline.SegmentDistribution()) EXPECT_FLOAT_EQ(share, 0.5f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        ExpectNear(spline.GetPoint(t), here);
    }
    EXPECT_EQ(spline.GetLengthApproximately(0.0f, 1.0f, 100.0f), 0.0f);
    float t = -1.0f;
    // Every sample is as near as the first: on a tie the smaller t wins.
    ExpectNear(spline.FindClosestPoint({0.0f, 0.0f, 0.0f}, t, 100.0f), here);
    EXPECT_EQ(t, 0.0f);
}

TEST_F(SplineTest, ACurveOfNoLengthInsideAChainIsPassedAtItsEnd) {
    Spline& spline = MakeSpline(StraightChain({0.0f, 2.0f, 2.0f, 4.0f}), true);
    // The lengths 2, 0 and 2 give shares of 0.5, 0 and 0.5. At t = 0.5 a division by the middle
    // share must not reach the result, and t = 0.75 is halfway along the third curve, at x = 3.
    EXPECT_FLOAT_EQ(spline.SegmentDistribution()[1], 0.0f);
    for (float t : {0.0f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(t);
        ExpectNear(spline.GetPoint(t), {4.0f * t, 0.0f, 0.0f});
    }
}

// A chain of two curves along x with its middle junction (index 3) at
// (3, 0, 0) and its handles at 2 and 4.
std::vector<Vector3> TwoCurves() { return StraightChain({0.0f, 3.0f, 6.0f}); }

TEST_F(SplineTest, JunctionModesDecideHowTheOtherHandleFollows) {
    struct ModeCase {
        const char* name;
        BezierControlPointMode mode;
        Vector3 partner;  // handle 4 after handle 2 moves to (2, 1, 0)
    };
    // Handle 2 ends up at (-1, 1, 0) from the junction. Mirrored negates that offset to (1, -1,
    // 0); Aligned takes only its opposite direction and keeps handle 4's old length of 1, which
    // gives (0.707, -0.707, 0).
    const float aligned = 1.0f / std::sqrt(2.0f);
    const ModeCase cases[] = {
        {"free leaves it", BezierControlPointMode::Free, {4.0f, 0.0f, 0.0f}},
        {"mirrored reflects it", BezierControlPointMode::Mirrored, {4.0f, -1.0f, 0.0f}},
        {"aligned keeps its length", BezierControlPointMode::Aligned, {3.0f + aligned, -aligned, 0.0f}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Spline& spline = MakeSpline(TwoCurves());
        spline.SetControlPointMode(3, c.mode);
        // Points 2, 3 and 4 share the middle junction's mode, so a mode set through the junction
        // can be read through its handle.
        EXPECT_EQ(spline.GetControlPointMode(4), c.mode);
        spline.SetControlPoint(2, {2.0f, 1.0f, 0.0f});
        ExpectNear(spline.GetControlPoint(2), {2.0f, 1.0f, 0.0f});
        ExpectNear(spline.GetControlPoint(4), c.partner);
    }
}

TEST_F(SplineTest, OnAnOpenChainTheEndJunctionsAreNeverEnforced) {
    Spline& spline = MakeSpline(TwoCurves());
    // Closing the chain would pair handle 1 with handle 5 across the joined ends. While it is
    // open, moving one must leave the other where it is, even in Mirrored mode.
    spline.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    spline.SetControlPoint(1, {1.0f, 2.0f, 0.0f});
    spline.SetControlPointMode(6, BezierControlPointMode::Mirrored);
    spline.SetControlPoint(5, {5.0f, 2.0f, 0.0f});
    EXPECT_EQ(spline.Points(), (std::vector<Vector3>{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                                     {5, 2, 0}, {6, 0, 0}}));
}

TEST_F(SplineTest, MovingAJunctionCarriesBothHandlesByTheSameOffset) {
    Spline& spline = MakeSpline(TwoCurves());
    // The offset is (0, 2, 1). Adding it to both neighbours keeps the shape of the curve around
    // the junction.
    spline.SetControlPoint(3, {3.0f, 2.0f, 1.0f});
    ExpectNear(spline.GetControlPoint(2), {2.0f, 2.0f, 1.0f});
    ExpectNear(spline.GetControlPoint(4), {4.0f, 2.0f, 1.0f});
    ExpectNear(spline.GetControlPoint(0), {0.0f, 0.0f, 0.0f});
}

TEST_F(SplineTest, InWorldSpacePointsAreAnsweredAndTakenInWorldCoordinates) {
    Spline& spline = MakeSpline();
    spline.m_isInWorldSpace = true;
    spline.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    ExpectNear(spline.GetPoint(0.0f), {11.0f, 0.0f, 0.0f});
    // World x = 20 is stored as local 10, and GetControlPoint answers in local coordinates. The
    // junction moved from 4 to 10, so its handle moves by the same 6, from 3 to 9.
    spline.SetControlPoint(3, {20.0f, 0.0f, 0.0f});
    ExpectNear(spline.GetControlPoint(3), {10.0f, 0.0f, 0.0f});
    ExpectNear(spline.GetControlPoint(2), {9.0f, 0.0f, 0.0f});
}

TEST_F(SplineTest, ClosingTheChainPutsTheLastPointOnTheFirstWithItsMode) {
    std::vector<Vector3> points = TwoCurves();
    // The last point starts away from the first, so closing the chain has to move it.
    points[6] = {3.0f, 3.0f, 0.0f};
    Spline& spline = MakeSpline(points);
    spline.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    spline.SetLoop(true);
    EXPECT_TRUE(spline.Loop());
    // The joined junction lies at the origin, so mirroring a handle about it is plain negation.
    ExpectNear(spline.GetControlPoint(0), {0.0f, 0.0f, 0.0f});
    ExpectNear(spline.GetControlPoint(6), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(spline.GetControlPointMode(6), BezierControlPointMode::Mirrored);
    // The handle before the first junction (index 5) stays; the one after it mirrors it.
    ExpectNear(spline.GetControlPoint(1), -spline.GetControlPoint(5));

    // On a closed chain the first and last junctions carry one mode.
    spline.SetControlPointMode(6, BezierControlPointMode::Aligned);
    EXPECT_EQ(spline.GetControlPointMode(0), BezierControlPointMode::Aligned);
    spline.SetLoop(false);
    EXPECT_FALSE(spline.Loop());
}

TEST_F(SplineTest, AddingAJunctionSplitsTheCurveAtTheMidpointOfItsJunctions) {
    Spline& spline = MakeSpline();
    // The first mode is made different from the last, so the list shows which of them was copied
    // for the new junction.
    spline.SetControlPointMode(0, BezierControlPointMode::Aligned);
    // The new junction is at (1 + 4) / 2 = 2.5 with handles one unit to either side, at 1.5 and
    // 3.5. The old handles at 2 and 3 stay as they were.
    spline.AddPointAtIndex(1);
    EXPECT_EQ(spline.Points(),
              (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0}, {3.5f, 0, 0}, {3, 0, 0},
                                    {4, 0, 0}}));
    // The mode list grows at its end, copying its last entry.
    EXPECT_EQ(spline.m_modes, (std::vector<BezierControlPointMode>{BezierControlPointMode::Aligned,
                                                                   BezierControlPointMode::Free,
                                                                   BezierControlPointMode::Free}));

    const std::vector<Vector3> before = spline.Points();
    // With three junctions, 0 to 2, a new one fits between two others only at 1 or 2. The indices
    // tried here must leave the points untouched.
    for (int junction : {0, -1, 3, 4}) {
        SCOPED_TRACE(junction);
        spline.AddPointAtIndex(junction);
        EXPECT_EQ(spline.Points(), before);
    }
}

}  // namespace
