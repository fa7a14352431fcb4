// Followers: moving at a speed in Update, jumps, relative position, the ends
// of the spline, interpolation, switching off and copies.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/SplineController.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Checks each axis on its own, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 100-long straight track along z and a follower on it.
struct World {
    // Has to stay the first member: members are built in this order and destroyed in reverse, so
    // the engine exists before the objects below are created and outlives the references to them.
    // Each step lasts 0.1 s.
    testsupport::TestEngine engine{0.1f};
    Spline& spline = GameObject::Create("Track").AddComponent<Spline>();
    SplineController& follower = GameObject::Create("Car").AddComponent<SplineController>();

    World() {
        // The points lie evenly on the z axis, so a distance along the track equals the car's z,
        // which the expected values rely on.
        spline.SetControlPoints({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
        follower.SetSpline(&spline);
    }
    Vector3 CarPosition() const { return follower.GetTransform().GetPosition(); }
};

}  // namespace

TEST(SplineController, MovesBySpeedTimesScaledFrameTime) {
    World world;
    world.follower.SetSpeed(20.0f);
    world.engine.Step(5);  // 0.5 s
    // 20 units per second for 5 steps of 0.1 s make 10.
    EXPECT_NEAR(world.follower.GetDistance(), 10.0f, 1e-4f);
    ExpectNear(world.CarPosition(), {0, 0, 10});

    // At a time scale of 0 frames still run but scaled time stands still, so three steps must add
    // nothing. The scale is put back to 1 before the next movement.
    Time::SetTimeScale(0.0f);
    world.engine.Step(3);
    EXPECT_NEAR(world.follower.GetDistance(), 10.0f, 1e-4f);
    Time::SetTimeScale(1.0f);

    world.follower.SetSpeed(-40.0f);
    world.engine.Step(1);
    // Negative speed runs backwards: 10 - 40 * 0.1 = 6.
    EXPECT_NEAR(world.follower.GetDistance(), 6.0f, 1e-4f);
}

TEST(SplineController, StopsAtEitherEndKeepingItsSpeed) {
    struct Case {
        const char* name;
        float start;
        float speed;
        float expected;
    };
    // The first step already passes the end: 95 + 100 * 0.1 = 105 is held at 100, and 5 - 10 = -5
    // is held at 0. Infinite speed must also end at 100 and not turn the distance into infinity or
    // NaN.
    const Case cases[] = {
        {"runs off the end", 95.0f, 100.0f, 100.0f},
        {"runs off the start", 5.0f, -100.0f, 0.0f},
        {"an infinite speed ends at the end", 0.0f, INFINITY, 100.0f},
    };
    for (const Case& c : cases) {
        // A new engine, track and car for each case, so no distance or speed carries over.
        World world;
        world.follower.SetDistance(c.start);
        world.follower.SetSpeed(c.speed);
        world.engine.Step(3);
        EXPECT_NEAR(world.follower.GetDistance(), c.expected, 1e-3f) << c.name;
        // Being stopped at an end does not zero the speed; the further steps keep pushing against
        // the end without effect.
        EXPECT_EQ(world.follower.GetSpeed(), c.speed) << c.name;
        EXPECT_NEAR(world.CarPosition().z, c.expected, 1e-3f) << c.name;
    }
}

TEST(SplineController, JumpsRelativePositionAndClamping) {
    World world;
    world.follower.SetDistance(40.0f);
    ExpectNear(world.CarPosition(), {0, 0, 40});  // placed at once, before any frame
    // Jumps are relative: 40 - 15 = 25, then 25 + 4.5 = 29.5, which is 0.295 of the 100-long
    // track. The jump by 1000 is held at the end.
    world.follower.Jump(-15.0f);
    EXPECT_NEAR(world.follower.GetDistance(), 25.0f, 1e-4f);
    world.follower.Jump(4.5f);
    EXPECT_NEAR(world.follower.GetRelativePosition(), 0.295f, 1e-4f);
    world.follower.Jump(1000.0f);
    EXPECT_NEAR(world.follower.GetDistance(), 100.0f, 1e-3f);
    world.follower.SetRelativePosition(0.75f);
    EXPECT_NEAR(world.follower.GetDistance(), 75.0f, 1e-3f);
    ExpectNear(world.CarPosition(), {0, 0, 75});

    testsupport::LogCapture log;
    // NaN is refused with a log entry, and the distance stays at the 75 set before. Let through,
    // it would spoil each later position computed from it.
    world.follower.SetDistance(std::nanf(""));
    world.follower.SetSpeed(std::nanf(""));
    EXPECT_NEAR(world.follower.GetDistance(), 75.0f, 1e-3f);
    EXPECT_EQ(world.follower.GetSpeed(), 0.0f);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(SplineController, SwitchedOffItStaysWhereItIs) {
    World world;
    world.follower.SetSpeed(10.0f);
    world.engine.Step(2);
    world.follower.SetEnabled(false);
    // Set after switching off, so the follower would overwrite this position if it still ran. Its
    // distance stays at 10 * 0.2 = 2 as well.
    world.follower.GetTransform().SetPosition({7, 7, 7});  // physics has taken over
    world.engine.Step(10);
    EXPECT_NEAR(world.follower.GetDistance(), 2.0f, 1e-4f);
    ExpectNear(world.CarPosition(), {7, 7, 7});
}

TEST(SplineController, FollowsTheSplineTransformAndItsCurves) {
    World world;
    world.spline.GetTransform().SetPosition({10, 0, 0});
    world.spline.SetControlPoints({{0, 0, 0}, {0, 0, 20}, {20, 0, 40}, {40, 0, 40}});
    world.follower.SetDistance(0.0f);
    // The first control point is the local origin, so the car stands at the spline object's own
    // position, 10 along x.
    ExpectNear(world.CarPosition(), {10, 0, 0});
    ExpectNear(world.follower.GetTransform().Forward(), {0, 0, 1});
    world.follower.SetDistance(world.spline.GetLength());
    // The last point (40, 0, 40) moved by 10 along x gives (50, 0, 40). The last stretch runs
    // along x, hence the forward direction there.
    ExpectNear(world.CarPosition(), {50, 0, 40});
    ExpectNear(world.follower.GetTransform().Forward(), {1, 0, 0}, 0.01f);
}

TEST(SplineController, CachedAndExactAgreeClosely) {
    World world;
    world.spline.SetControlPoints({{0, 0, 0}, {0, 0, 20}, {10, 3, 30}, {30, 0, 30}});
    for (float d = 0.0f; d < world.spline.GetLength(); d += 1.3f) {
        // The mode is chosen before the distance is set, so the placement that follows is made
        // with it. The same distance is set again further down to place the car anew from the
        // cached values.
        world.follower.SetInterpolation(SplineInterpolation::Exact);
        world.follower.SetDistance(d);
        const Vector3 exact = world.CarPosition();
        EXPECT_EQ(world.follower.GetPoint().position, exact);
        world.follower.SetInterpolation(SplineInterpolation::Cached);
        world.follower.SetDistance(d);
        ExpectNear(world.CarPosition(), exact, 0.01f);
    }
}

TEST(SplineController, WithoutASplineNothingMoves) {
    World world;
    world.follower.SetSpline(nullptr);
    world.follower.GetTransform().SetPosition({1, 2, 3});
    world.follower.SetSpeed(10.0f);
    // Without a spline there is no length to hold the distance to, so 500 is kept. It is cut to
    // 100 when the spline is attached again.
    world.follower.SetDistance(500.0f);
    world.engine.Step(2);
    ExpectNear(world.CarPosition(), {1, 2, 3});
    // With no length to divide by, the share of the way reads 0.
    EXPECT_EQ(world.follower.GetRelativePosition(), 0.0f);
    // Attached again, it is clamped onto the spline.
    world.follower.SetSpline(&world.spline);
    EXPECT_NEAR(world.follower.GetDistance(), 100.0f, 1e-3f);
    // A destroyed spline detaches it.
    Destroy(world.spline.GetGameObject());
    // Destroy does not finish at once; the steps let it take effect before the follower is asked
    // for its spline.
    world.engine.Step(2);
    EXPECT_EQ(world.follower.GetSpline(), nullptr);
}

TEST(SplineController, CopiesOfATreeFollowTheCopiedSpline) {
    World world;
    GameObject& root = GameObject::Create("Root");
    // Spline and follower go under one root, so Instantiate copies both. The copied follower must
    // point at the copied spline; still pointing at the original, it would move along the wrong
    // track.
    world.spline.GetTransform().SetParent(&root.GetTransform());
    world.follower.GetTransform().SetParent(&root.GetTransform());
    GameObject& copy = Instantiate(root);
    auto* copiedFollower = copy.GetComponentInChildren<SplineController>();
    auto* copiedSpline = copy.GetComponentInChildren<Spline>();
    ASSERT_NE(copiedFollower, nullptr);
    EXPECT_EQ(copiedFollower->GetSpline(), copiedSpline);
}

namespace {

// Floats are compared as bit patterns because == is too lenient for this: it takes 0.0 and -0.0 as
// equal. The result holds three words of position and four of rotation.
std::vector<uint32_t> Bits(Vector3 position, Quaternion rotation) {
    return {std::bit_cast<uint32_t>(position.x), std::bit_cast<uint32_t>(position.y),
            std::bit_cast<uint32_t>(position.z), std::bit_cast<uint32_t>(rotation.x),
            std::bit_cast<uint32_t>(rotation.y), std::bit_cast<uint32_t>(rotation.z),
            std::bit_cast<uint32_t>(rotation.w)};
}

// Uses the local pose because several cases move the parent after the placement, which changes the
// world pose but must not change the local one.
std::vector<uint32_t> LocalBits(const Transform& transform) {
    return Bits(transform.GetLocalPosition(), transform.GetLocalRotation());
}

// A moved and turned spline with a follower under a turned, unevenly scaled
// parent: every conversion between spaces has work to do. The parent.
GameObject& PlaceUnderTurnedParent(World& world) {
    world.spline.GetTransform().SetPositionAndRotation({3, -2, 5}, Quaternion::Euler(0, 30, 0));
    world.spline.SetControlPoints({{0, 0, 0}, {0, 4, 20}, {15, 0, 35}, {40, 2, 40}});
    GameObject& parent = GameObject::Create("Train");
    parent.GetTransform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 70, 5));
    // Uneven scale does not commute with rotation, so a conversion that applies the two in the
    // wrong order gives a different position.
    parent.GetTransform().SetLocalScale({1, 2, 0.5f});
    world.follower.GetTransform().SetParent(&parent.GetTransform(), false);
    return parent;
}

}  // namespace

// The pose is worked out when first read; whatever changes in between, it is
// the pose placing it there and then would have given, bit for bit.
TEST(SplineController, APlacementReadLaterIsThePlacementMadeThen) {
    struct Case {
        const char* name;
        // Runs after the follower is placed and before its pose is first read, which is when a
        // pose still pending could pick up the wrong inputs.
        std::function<void(World&, GameObject& parent, GameObject& elsewhere)> between;
    };
    const Case cases[] = {
        {"nothing", [](World&, GameObject&, GameObject&) {}},
        {"the parent moves", [](World&, GameObject& parent, GameObject&) {
             // The local pose depends on where the parent stood at the placement; worked out
             // against this new position, it would come out different.
             parent.GetTransform().SetPositionAndRotation({-4, 1, 9}, Quaternion::Euler(5, 200, 0));
         }},
        {"the spline's object moves",
         [](World& world, GameObject&, GameObject&) { world.spline.GetTransform().SetLocalScale({2, 1, 3}); }},
        {"the spline's points change",
         [](World& world, GameObject&, GameObject&) { world.spline.SetControlPoints({{0, 0, 0}, {50, 0, 0}}); }},
        {"a point is added", [](World& world, GameObject&, GameObject&) { world.spline.AddControlPoint({9, 9, 9}); }},
        {"the interpolation changes",
         [](World& world, GameObject&, GameObject&) { world.follower.SetInterpolation(SplineInterpolation::Exact); }},
        {"the spline is let go", [](World& world, GameObject&, GameObject&) { world.follower.SetSpline(nullptr); }},
        {"the follower is removed", [](World& world, GameObject&, GameObject&) { DestroyImmediate(world.follower); }},
        {"the spline is destroyed",
         [](World& world, GameObject&, GameObject&) {
             Destroy(world.spline.GetGameObject());
             // The step lets the destruction happen. The follower was given no speed, so the step
             // does not carry it along the track.
             world.engine.Step(1);
         }},
        {"the object moves to another parent", [](World& world, GameObject&, GameObject& elsewhere) {
             // The local pose has to be worked out against the old parent before the link changes,
             // and is then kept under the new one.
             world.follower.GetTransform().SetParent(&elsewhere.GetTransform(), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& parent = PlaceUnderTurnedParent(world);
        GameObject& elsewhere = GameObject::Create("Elsewhere");
        // The same placement made at once, on an object beside it.
        GameObject& twin = GameObject::Create("Twin", &parent);

        world.follower.SetDistance(23.7f);
        const SplinePoint point = world.follower.GetPoint();
        twin.GetTransform().SetPositionAndRotation(point.position, point.rotation);
        // Taken before the change is made. The twin has the same parent and was placed at the same
        // point, so its local pose is what the follower's has to be.
        const std::vector<uint32_t> expected = LocalBits(twin.GetTransform());
        // Fetched before the change, because one case destroys the follower component; its
        // object's transform is still there, but world.follower may no longer be used.
        Transform& follower = world.follower.GetTransform();
        c.between(world, parent, elsewhere);
        EXPECT_EQ(LocalBits(follower), expected);
    }
}

TEST(SplineController, APendingPoseIsSettledBeforeItsObjectIsReadOrCopied) {
    struct Case {
        const char* name;
        // What is read, and what it should be for the follower at point.
        std::function<std::vector<uint32_t>(World&)> read;
        std::function<std::vector<uint32_t>(const SplinePoint&)> expect;
    };
    const auto atPoint = [](const SplinePoint& point) { return Bits(point.position, point.rotation); };
    const Case cases[] = {
        {"its world pose",
         [](World& world) {
             const Transform& t = world.follower.GetTransform();
             return Bits(t.GetPosition(), t.GetRotation());
         },
         atPoint},
        {"a child's world pose",
         [](World& world) {
             // The child is created under a follower whose pose may still be pending, so reading
             // the child has to settle the parent first.
             const Transform& t = GameObject::Create("Child", &world.follower.GetGameObject()).GetTransform();
             return Bits(t.GetPosition(), t.GetRotation());
         },
         [](const SplinePoint& point) {
             // In plain arithmetic this is just the point's own pose. The zero offset and identity
             // turn are still computed because they can change bits: -0.0 + 0.0 gives 0.0, and the
             // comparison is bit by bit.
             return Bits(point.position + point.rotation * Vector3::Scale(Vector3::One(), Vector3::Zero()),
                         point.rotation * Quaternion::Identity());
         }},
        {"a copy of it",
         [](World& world) {
             // A copy taken from a pose not yet settled would stand where the original stood
             // before.
             const Transform& t = Instantiate(world.follower.GetGameObject()).GetTransform();
             return Bits(t.GetPosition(), t.GetRotation());
         },
         atPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.spline.SetControlPoints({{0, 0, 0}, {0, 4, 20}, {15, 0, 35}});
        world.follower.SetSpeed(7.0f);
        world.engine.Step(3);
        // After three steps at speed 7 the follower is 7 * 0.3 = 2.1 along the spline.
        const SplinePoint point = world.follower.GetPoint();
        EXPECT_EQ(c.read(world), c.expect(point));
    }
}

// The world position is read from a pending pose without settling the rest;
// it is the position the settled pose gives, bit for bit, whatever moved
// since the placement or since the position was last read.
TEST(SplineController, APositionReadAloneIsTheSettledPosition) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& parent)> between;
    };
    // The parent can change after the placement, so the position is not simply the spline point:
    // the local pose is carried along by the parent. With a scale of 0 on one axis the parent
    // flattens it, and the original point cannot be recovered from the result.
    const Case cases[] = {
        {"nothing", [](World&, GameObject&) {}},
        {"the parent moves",
         [](World&, GameObject& parent) {
             parent.GetTransform().SetPositionAndRotation({-4, 1, 9}, Quaternion::Euler(5, 200, 0));
         }},
        {"the parent is flattened on one axis",
         [](World&, GameObject& parent) { parent.GetTransform().SetLocalScale({1, 0, 2}); }},
        {"the spline's object moves",
         [](World& world, GameObject&) { world.spline.GetTransform().SetLocalScale({2, 1, 3}); }},
        {"the follower moves on", [](World& world, GameObject&) { world.engine.Step(2); }},
        {"the follower jumps", [](World& world, GameObject&) { world.follower.Jump(-5.5f); }},
    };
    // Just the position matters here; the identity rotation fills the other four words with
    // constants.
    const auto bits = [](Vector3 v) { return Bits(v, Quaternion::Identity()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& parent = PlaceUnderTurnedParent(world);
        // The speed matters to the case that steps on: two steps add 1.4, from 23.7 to 25.1.
        world.follower.SetSpeed(7.0f);
        world.follower.SetDistance(23.7f);
        Transform& follower = world.follower.GetTransform();
        (void)follower.GetPosition();

        // The position has already been read once, so an answer remembered from that read would be
        // out of date after this change.
        c.between(world, parent);
        // Has to come before the rotation is read, because that read settles the pose and both
        // positions would then come from the same settled state.
        const Vector3 alone = follower.GetPosition();
        (void)follower.GetLocalRotation();  // settles the pose
        EXPECT_EQ(bits(alone), bits(follower.GetPosition()));
    }
}
