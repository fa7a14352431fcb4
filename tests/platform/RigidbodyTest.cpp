// Bodies in the fixed step: gravity, drag, forces and torques by mode, and
// kinematic bodies that physics leaves alone.
#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Frames of exactly one fixed step each.
struct World {
    // Declared before the body because members are initialised in order, and the object has to be
    // created while the engine exists. As a frame lasts one fixed step, Step(n) runs n physics
    // steps.
    testsupport::TestEngine engine{Time::DEFAULT_FIXED_DELTA_TIME};
    Rigidbody& body = GameObject::Create("Body").AddComponent<Rigidbody>();
};

}  // namespace

TEST(Rigidbody, FallsUnderGravityInFixedSteps) {
    World world;
    world.body.SetPosition({0, 10, 0});
    world.engine.Step(50);  // one second
    EXPECT_NEAR(world.body.GetVelocity().y, -9.81f, 1e-3f);
    // Velocity first, then position, per step.
    const float dt = Time::DEFAULT_FIXED_DELTA_TIME;
    // After step k the speed is 9.81 * dt * k, and the position adds up those speeds, which gives
    // the factor 50 * 51 / 2 = 1275. With dt at 0.02 the fall is about 5.003, ending near 4.997.
    // Moving before updating the velocity would give 49 * 50 / 2 and fail.
    EXPECT_NEAR(world.body.GetPosition().y, 10.0f - 9.81f * dt * dt * 50 * 51 / 2, 1e-3f);

    Physics::SetGravity({0, 0, 2});
    world.body.SetVelocity(Vector3::Zero());
    world.engine.Step(50);
    EXPECT_NEAR(world.body.GetVelocity().z, 2.0f, 1e-3f);
    EXPECT_EQ(world.body.GetVelocity().y, 0.0f);
}

TEST(Rigidbody, KinematicBodiesIgnoreGravityAndForces) {
    World world;
    world.body.SetKinematic(true);
    world.body.SetPosition({1, 2, 3});
    // A velocity change would show after a single step if it were kept, so twenty steps at rest
    // prove that the push was dropped.
    world.body.AddForce({100, 0, 0}, ForceMode::VelocityChange);
    world.body.AddTorque({5, 5, 5}, ForceMode::Impulse);
    world.engine.Step(20);
    EXPECT_EQ(world.body.GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(world.body.GetVelocity(), Vector3::Zero());
    EXPECT_EQ(world.body.GetAngularVelocity(), Vector3::Zero());

    // Switched to moving, it falls from where it was left.
    world.body.SetKinematic(false);
    world.engine.Step(5);
    EXPECT_LT(world.body.GetPosition().y, 2.0f);
}

TEST(Rigidbody, ForceModesScaleByMassAndTime) {
    struct Case {
        const char* name;
        ForceMode mode;
        float expectedSpeed;  // after one step, mass 2, push of 10
    };
    const float dt = Time::DEFAULT_FIXED_DELTA_TIME;
    // With a step of 0.02 s the expected speeds are 0.1, 0.2, 5 and 10. Force and impulse divide
    // by the mass, force and acceleration multiply by the step.
    const Case cases[] = {
        {"force", ForceMode::Force, 10.0f / 2.0f * dt},
        {"acceleration", ForceMode::Acceleration, 10.0f * dt},
        {"impulse", ForceMode::Impulse, 10.0f / 2.0f},
        {"velocity change", ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no speed is carried over from the one before.
        World world;
        world.body.SetUseGravity(false);
        world.body.SetMass(2.0f);
        world.body.AddForce({10, 0, 0}, c.mode);
        // The turning rate is expected to equal the linear speed before drag, so a torque is
        // divided by the mass just as a force is.
        world.body.AddTorque({0, 10, 0}, c.mode);
        world.engine.Step(1);
        EXPECT_NEAR(world.body.GetVelocity().x, c.expectedSpeed, 1e-4f) << c.name;
        // The angular drag takes its small share.
        EXPECT_NEAR(world.body.GetAngularVelocity().y, c.expectedSpeed / (1 + Rigidbody::DEFAULT_ANGULAR_DRAG * dt),
                    1e-4f)
            << c.name;
        // A force lasts one step only.
        const Vector3 speed = world.body.GetVelocity();
        world.engine.Step(1);
        EXPECT_NEAR(world.body.GetVelocity().x, speed.x, 1e-5f) << c.name;
    }
}

TEST(Rigidbody, SpinsAboutItsAngularVelocity) {
    World world;
    world.body.SetUseGravity(false);
    // The default angular drag would slow the spin and leave the turn short of a quarter.
    world.body.SetAngularDrag(0.0f);
    world.body.SetAngularVelocity({0, Mathf::PI / 2, 0});  // a quarter turn per second
    world.engine.Step(50);
    // A quarter turn about y takes forward from +z to +x.
    const Vector3 forward = world.body.GetRotation() * Vector3::Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
}

TEST(Rigidbody, DragSlowsAndBadValuesAreRefused) {
    World world;
    world.body.SetUseGravity(false);
    world.body.SetDrag(1.0f);
    world.body.SetVelocity({10, 0, 0});
    world.engine.Step(1);
    // Drag divides by 1 + drag * dt, giving about 9.804. Multiplying by 1 - drag * dt would give
    // 9.8, outside the tolerance.
    EXPECT_NEAR(world.body.GetVelocity().x, 10.0f / 1.02f, 1e-4f);

    testsupport::LogCapture log;
    world.body.SetMass(0.0f);
    world.body.SetMass(-1.0f);
    world.body.SetDrag(-1.0f);
    world.body.AddForce({INFINITY, 0, 0});
    // A refused value leaves the old one in place: the mass is still its default and the drag
    // still the 1 set above.
    EXPECT_EQ(world.body.GetMass(), 1.0f);
    EXPECT_EQ(world.body.GetDrag(), 1.0f);
    EXPECT_TRUE(log.Contains("refused"));
    // One component that is not a number refuses the whole vector.
    Physics::SetGravity({0, NAN, 0});
    EXPECT_EQ(Physics::gravity(), Physics::DEFAULT_GRAVITY);
}
