// Spline geometry: lengths, distance and parameter, positions, tangents and
// orientations, raw and through the spline's transform, dirty and refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Spline.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Checks the axes one by one, so a failure shows which of them is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The spline belongs to the object created here, not to the caller, so the reference is good only
// while the test's engine keeps that object alive. An engine must exist before the call.
Spline& MakeSpline(std::vector<Vector3> points) {
    Spline& spline = GameObject::Create("Track").AddComponent<Spline>();
    spline.SetControlPoints(std::move(points));
    return spline;
}

// Points on a circle of this radius around the origin, every `stepDegrees`.
std::vector<Vector3> Circle(float radius, float stepDegrees, float toDegrees) {
    std::vector<Vector3> points;
    // The slack of 0.001 degrees keeps rounding in the running sum from losing the last point: 0
    // to 90 in steps of 10 gives 10 points. The angle starts at +z and turns towards +x.
    for (float a = 0.0f; a <= toDegrees + 1e-3f; a += stepDegrees) {
        const float r = a * Mathf::Deg2Rad;
        points.push_back({radius * std::sin(r), 0.0f, radius * std::cos(r)});
    }
    return points;
}

}  // namespace

TEST(Spline, LengthOfKnownCurves) {
    testsupport::TestEngine engine;
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        float length;
        float tolerance;
    };
    // The slope has two stretches of 50, from sides 30 and 40, so 100 in all. The arcs should come
    // to 157.08 and 31.42; the curve only approximates a circle, hence their wider tolerance. One
    // point or none must give exactly 0.
    const Case cases[] = {
        {"straight, even points", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 20.0f, 1e-3f},
        {"straight, uneven points", {{0, 0, 0}, {0, 0, 1}, {0, 0, 30}}, 30.0f, 1e-2f},
        {"straight slope 3-4-5", {{0, 0, 0}, {0, 30, 40}, {0, 60, 80}}, 100.0f, 1e-2f},
        {"quarter circle of radius 100", Circle(100.0f, 10.0f, 90.0f), 100.0f * Mathf::PI / 2.0f, 0.05f},
        {"sharp half circle of radius 10", Circle(10.0f, 15.0f, 180.0f), 10.0f * Mathf::PI, 0.05f},
        {"one point", {{5, 5, 5}}, 0.0f, 0.0f},
        {"no points", {}, 0.0f, 0.0f},
        {"two equal points", {{1, 1, 1}, {1, 1, 1}}, 0.0f, 1e-6f},
    };
    for (const Case& c : cases) EXPECT_NEAR(MakeSpline(c.points).GetLength(), c.length, c.tolerance) << c.name;
}

TEST(Spline, DistancesAndParametersAreClampedShares) {
    testsupport::TestEngine engine;
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
    // The parameter is the share of the length: 25 of 100 is 0.25, and 0.4 leads back to 40.
    EXPECT_NEAR(spline.DistanceToParameter(25.0f), 0.25f, 1e-4f);
    EXPECT_EQ(spline.DistanceToParameter(-3.0f), 0.0f);
    EXPECT_EQ(spline.DistanceToParameter(500.0f), 1.0f);
    // Comparisons with NaN are false, so a clamp built from < and > alone would let it through;
    // the answer has to be 0.
    EXPECT_EQ(spline.DistanceToParameter(std::nanf("")), 0.0f);
    EXPECT_NEAR(spline.ParameterToDistance(0.4f), 40.0f, 1e-3f);
    EXPECT_NEAR(spline.ParameterToDistance(2.0f), 100.0f, 1e-3f);
    ExpectNear(spline.GetPositionAtDistance(-10.0f), {0, 0, 0});
    ExpectNear(spline.GetPositionAtDistance(1e9f), {0, 0, 100});
    // The length is 0 here, and a plain 3 / 0 would give infinity.
    EXPECT_EQ(MakeSpline({}).DistanceToParameter(3.0f), 0.0f);
}

TEST(Spline, PositionsTangentsAndOrientationsAtDistances) {
    testsupport::TestEngine engine;
    const float radius = 50.0f;
    Spline& circle = MakeSpline(Circle(radius, 10.0f, 180.0f));
    const float length = circle.GetLength();
    for (const SplineInterpolation mode : {SplineInterpolation::Exact, SplineInterpolation::Cached}) {
        for (const float share : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f}) {
            // On a circle the distance grows evenly with the angle, so a share of the length is
            // the same share of the half turn. At 0.5 that is 90 degrees: position (50, 0, 0),
            // heading towards -z.
            const float angle = share * Mathf::PI;
            const SplinePoint p = circle.EvaluateAtDistance(share * length, mode);
            ExpectNear(p.position, {radius * std::sin(angle), 0.0f, radius * std::cos(angle)}, 0.05f);
            // Clockwise seen from above: the direction of travel is at right angles to the radius.
            // The ends leave along their first chord, half a step off the circle.
            const bool end = share == 0.0f || share == 1.0f;
            // With points 10 degrees apart the first chord leans 5 degrees off the circle's
            // direction, an error of about 0.087, which fits the tolerance of 0.1 but not 0.01.
            ExpectNear(p.tangent, {std::cos(angle), 0.0f, -std::sin(angle)}, end ? 0.1f : 0.01f);
            ExpectNear(p.rotation * Vector3::Forward(), p.tangent, 1e-4f);
            // The circle lies flat, so turning towards the tangent must not tilt the up direction.
            ExpectNear(p.rotation * Vector3::Up(), Vector3::Up(), 1e-4f);
        }
    }
    // A slope: forward leans up, the parameter forms give the same answers.
    Spline& slope = MakeSpline({{0, 0, 0}, {0, 10, 10}, {0, 20, 20}});
    ExpectNear(slope.GetTangentAtDistance(5.0f), Vector3{0, 1, 1}.Normalized());
    ExpectNear(slope.GetOrientation(0.5f) * Vector3::Forward(), Vector3{0, 1, 1}.Normalized());
    // The parameter is a share of the length, so 0.5 and half the length name the same place.
    ExpectNear(slope.GetPosition(0.5f), slope.GetPositionAtDistance(slope.GetLength() / 2));
    ExpectNear(slope.GetTangent(0.5f), slope.GetTangentAtDistance(slope.GetLength() / 2));
}

TEST(Spline, PassesThroughEveryControlPoint) {
    testsupport::TestEngine engine;
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 2, 40}, {20, 5, 60}, {22, 1, 62}, {60, 0, 60}};
    Spline& spline = MakeSpline(points);
    // Each control point is the nearest curve point to itself along a fine walk.
    for (const Vector3& point : points) {
        float best = 1e9f;
        // Samples lie 0.05 apart along the curve, so a point on it is at most 0.025 from the
        // nearest one, and the very end less than 0.05 from the last. A larger gap means the curve
        // misses the control point.
        for (float d = 0.0f; d <= spline.GetLength(); d += 0.05f) {
            best = std::fmin(best, Vector3::Distance(spline.GetPositionAtDistance(d), point));
        }
        EXPECT_LT(best, 0.05f);
    }
}

TEST(Spline, WorldAnswersGoThroughTheTransform) {
    testsupport::TestEngine engine;
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    Transform& transform = spline.GetTransform();
    transform.SetPosition({100, 5, 0});
    transform.SetRotation(Quaternion::Euler(0, 90, 0));
    transform.SetLocalScale({2, 2, 2});

    // Without a space argument the answer ignores the transform set above.
    const SplinePoint raw = spline.EvaluateAtDistance(5.0f);
    ExpectNear(raw.position, {0, 0, 5});
    ExpectNear(raw.tangent, {0, 0, 1});
    const SplinePoint world = spline.EvaluateAtDistance(5.0f, SplineInterpolation::Exact, SplineSpace::World);
    // Scaled by 2 the point (0, 0, 5) becomes (0, 0, 10), turned by 90 degrees about y it is (10,
    // 0, 0), and moved it is (110, 5, 0). The tangent is turned too but keeps length 1 in spite of
    // the scale.
    ExpectNear(world.position, {110, 5, 0});
    ExpectNear(world.tangent, {1, 0, 0});
    ExpectNear(world.rotation * Vector3::Forward(), {1, 0, 0});
    // Distances stay in the spline's own units.
    EXPECT_NEAR(spline.GetLength(), 20.0f, 1e-3f);
}

TEST(Spline, EditsMarkDirtyAndRefreshRebuilds) {
    testsupport::TestEngine engine;
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    // Setting the points does not rebuild anything yet; that waits for Refresh or the first query.
    EXPECT_TRUE(spline.IsDirty());
    spline.Refresh();
    EXPECT_FALSE(spline.IsDirty());
    EXPECT_NEAR(spline.GetLength(), 10.0f, 1e-4f);

    spline.AddControlPoint({0, 0, 30});
    EXPECT_TRUE(spline.IsDirty());
    EXPECT_NEAR(spline.GetLength(), 30.0f, 1e-2f);  // a query refreshes a dirty spline
    EXPECT_FALSE(spline.IsDirty());
    // Moves the third point back from 30 to 20, so the length must shrink again without an
    // explicit Refresh.
    spline.SetControlPoint(2, {0, 0, 20});
    EXPECT_NEAR(spline.GetLength(), 20.0f, 1e-2f);

    testsupport::LogCapture log;
    // There are three points, so index 7 is out of range. The edit is refused with a log entry and
    // does not extend the list.
    spline.SetControlPoint(7, {1, 1, 1});
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(spline.GetControlPointCount(), 3);
}

TEST(Spline, ATrackLaidAgainAnswersAsBeforeAndEditsStayWithTheirSpline) {
    testsupport::TestEngine engine;
    const std::vector<Vector3> points = Circle(50.0f, 15.0f, 180.0f);
    Spline& first = MakeSpline(points);
    const float length = first.GetLength();
    const Vector3 middle = first.GetPositionAtDistance(length / 2.0f);
    const Quaternion turn = first.GetOrientationAtDistance(length / 3.0f, SplineInterpolation::Cached);

    Spline& again = MakeSpline(points);
    // Compared exactly, not within a tolerance: the same points must give the same numbers on
    // another spline.
    EXPECT_EQ(again.GetLength(), length);
    EXPECT_EQ(again.GetPositionAtDistance(length / 2.0f), middle);
    EXPECT_EQ(again.GetOrientationAtDistance(length / 3.0f, SplineInterpolation::Cached), turn);

    again.SetControlPoint(0, {0.0f, 0.0f, -100.0f});
    // The first point moves from z = 50 to z = -100. The stretch to the second point grows from
    // about 13 to about 149, well over the 90 asked for.
    EXPECT_GT(again.GetLength(), length + 90.0f);
    // The edit belongs to one spline; the other, laid from the same points, must keep its answers.
    EXPECT_EQ(first.GetLength(), length);
    EXPECT_EQ(first.GetPositionAtDistance(length / 2.0f), middle);
    // Back to the first points: the first answers again.
    again.SetControlPoints(points);
    EXPECT_EQ(again.GetLength(), length);
    EXPECT_EQ(again.GetPositionAtDistance(length / 2.0f), middle);
}

TEST(Spline, CopiesCarryTheirPoints) {
    testsupport::TestEngine engine;
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    GameObject& copy = Instantiate(spline.GetGameObject());
    ASSERT_NE(copy.GetComponent<Spline>(), nullptr);
    // The copy has to work out its length from points of its own, the same 10 as the original.
    EXPECT_NEAR(copy.GetComponent<Spline>()->GetLength(), 10.0f, 1e-4f);
}
