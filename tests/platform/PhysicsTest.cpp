// The physics world: contacts with the ground, trigger volumes, contact
// messages, ray casts with layer masks and penetration tests.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/LayerMask.h"
#include "platform/objects/Lifetime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Writes down every message it hears.
class Recorder : public Component, public ContactListener {
public:
    // Messages in the order they arrive, each with the other collider's name at the end. Tests
    // compare the whole list, so a repeated or unexpected message fails them as surely as a
    // missing one.
    std::vector<std::string> heard;
    Vector3 lastNormal;
    // Checked in Note, so it applies to exits as well as enters.
    bool throwOnEnter = false;

    void OnTriggerEnter(Collider& other) override { Note("trigger enter ", other); }
    void OnTriggerExit(Collider& other) override { Note("trigger exit ", other); }
    void OnCollisionEnter(const Collision& collision) override {
        // Stored before Note runs, because Note may throw and the normal would then be lost.
        lastNormal = collision.normal;
        Note("collision enter ", *collision.collider);
    }
    void OnCollisionExit(const Collision& collision) override { Note("collision exit ", *collision.collider); }

private:
    void Note(const std::string& what, const Collider& other) {
        // The message is recorded before the throw, so a faulting listener still shows what it
        // heard.
        heard.push_back(what + other.GetName());
        if (throwOnEnter) throw std::runtime_error("listener fault");
    }
};

// The size is in full edge lengths around the centre: a box at y -5 with height 10 has its top at
// y 0.
BoxCollider& Box(const char* name, Vector3 position, Vector3 size) {
    BoxCollider& box = GameObject::Create(name).AddComponent<BoxCollider>();
    box.GetTransform().SetPosition(position);
    box.SetSize(size);
    return box;
}

// A flat square of ground, 200 wide, at height y around x.
MeshCollider& Ground(float y, float x = 0.0f) {
    auto mesh = std::make_shared<Mesh>();
    // The object itself is never moved. The vertices carry the offset, so x and y here are already
    // places in the world.
    mesh->vertices = {{x - 100, y, -100}, {x + 100, y, -100}, {x + 100, y, 100}, {x - 100, y, 100}};
    // Both triangles are wound so that the cross product of their edges points up. For 0, 2, 1 the
    // edges are (200, 0, 200) and (200, 0, 0), whose cross product is (0, 40000, 0). Swapping two
    // indices would turn that face downwards.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    MeshCollider& ground = GameObject::Create("Ground").AddComponent<MeshCollider>();
    ground.SetSharedMesh(mesh);
    return ground;
}

// Each test declares this first, so the engine is there before any object is created and is
// destroyed after the test's other locals.
struct World {
    testsupport::TestEngine engine{Time::DEFAULT_FIXED_DELTA_TIME};
};

}  // namespace

TEST(Physics, BodiesComeToRestOnTheGroundAndSayWhenTheyTouch) {
    struct Case {
        const char* name;
        bool meshGround;
        bool sphere;
        // Height of the body's centre at rest. With the ground at 0 it equals half the box's edge
        // or the sphere's radius.
        float restHeight;
    };
    const Case cases[] = {
        {"box on a mesh", true, false, 0.5f},
        {"sphere on a mesh", true, true, 0.5f},
        {"box on a box", false, false, 0.5f},
        {"sphere on a box", false, true, 0.5f},
    };
    // One engine serves all the cases, so earlier grounds and cars are still simulated while later
    // ones run.
    World world;
    float x = 0.0f;
    for (const Case& c : cases) {
        // Each case far from the last, which stays in the scene.
        x += 1000.0f;
        if (c.meshGround) {
            Ground(0.0f, x);
        } else {
            // Centre -5 plus half of 10 puts the top at y 0, level with the mesh ground. Both
            // kinds can then share one rest height.
            Box("Ground", {x, -5, 0}, {100, 10, 100});
        }
        GameObject& car = GameObject::Create("Car");
        // The centre falls from 5 to 0.5, so the body really travels before it lands.
        car.GetTransform().SetPosition({x, 5, 0});
        Rigidbody& body = car.AddComponent<Rigidbody>();
        if (c.sphere) {
            car.AddComponent<SphereCollider>().SetRadius(0.5f);
        } else {
            car.AddComponent<BoxCollider>();
        }
        Recorder& recorder = car.AddComponent<Recorder>();
        world.engine.Step(150);
        EXPECT_NEAR(car.GetTransform().GetPosition().y, c.restHeight, 0.05f) << c.name;
        EXPECT_NEAR(body.GetVelocity().Magnitude(), 0.0f, 0.25f) << c.name;
        // One enter in 150 steps: lasting contact is not reported again, and settling must not
        // produce an exit and a second enter.
        EXPECT_EQ(recorder.heard, (std::vector<std::string>{"collision enter Ground"})) << c.name;
        // The normal points from the ground towards the body that hears the message.
        EXPECT_NEAR(recorder.lastNormal.y, 1.0f, 1e-3f) << c.name;
    }
}

TEST(Physics, KinematicBodiesPassThroughTriggersAndSolidsWithoutPushing) {
    World world;
    BoxCollider& volume = Box("Tutorial", {0, 0, 10}, {4, 4, 4});
    // The volume spans z 8 to 12 and the car reaches 0.5 either side of its centre. Moving one
    // unit a frame, it first overlaps at frame 8 (7.5 to 8.5) and is clear again at frame 13 (12.5
    // to 13.5).
    volume.SetTrigger(true);
    Recorder& volumeHears = volume.GetGameObject().AddComponent<Recorder>();
    Box("Wall", {0, 0, 20}, {4, 4, 1});

    GameObject& car = GameObject::Create("Car");
    car.AddComponent<Rigidbody>().SetKinematic(true);
    car.AddComponent<BoxCollider>();
    Recorder& carHears = car.AddComponent<Recorder>();
    for (int frame = 0; frame < 30; ++frame) {
        car.GetTransform().SetPosition({0, 0, static_cast<float>(frame)});
        // One step for each position, so the physics sees the car inside the volume instead of
        // only before and after it.
        world.engine.Step(1);
    }
    EXPECT_EQ(volumeHears.heard, (std::vector<std::string>{"trigger enter Car", "trigger exit Car"}));
    // The wall is missing from the list on purpose: a kinematic body crossing a solid collider
    // without a body gets no collision message.
    EXPECT_EQ(carHears.heard, (std::vector<std::string>{"trigger enter Tutorial", "trigger exit Tutorial"}));
    EXPECT_EQ(car.GetTransform().GetPosition(), (Vector3{0, 0, 29}));  // the wall pushed nothing
}

TEST(Physics, StaticCollidersAloneReportNothingAndSwitchingOffEndsATouch) {
    World world;
    BoxCollider& volume = Box("Volume", {0, 0, 0}, {4, 4, 4});
    volume.SetTrigger(true);
    Recorder& volumeHears = volume.GetGameObject().AddComponent<Recorder>();
    // The rock lies inside the volume, but neither object has a Rigidbody, so the overlap is not
    // reported.
    Box("Rock", {0, 0, 0}, {1, 1, 1});
    world.engine.Step(3);
    EXPECT_TRUE(volumeHears.heard.empty());

    GameObject& ball = GameObject::Create("Ball");
    // Without gravity the ball stays at the origin inside the volume, so the exit can only come
    // from switching it off.
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    ball.AddComponent<SphereCollider>();
    world.engine.Step(1);
    ball.SetActive(false);
    // The exit is delivered by the step after the object is switched off, so this step is needed
    // before the check.
    world.engine.Step(1);
    EXPECT_EQ(volumeHears.heard, (std::vector<std::string>{"trigger enter Ball", "trigger exit Ball"}));
}

TEST(Physics, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    World world;
    testsupport::LogCapture log;
    BoxCollider& volume = Box("Volume", {0, 0, 0}, {4, 4, 4});
    volume.SetTrigger(true);
    Recorder& first = volume.GetGameObject().AddComponent<Recorder>();
    first.throwOnEnter = true;
    // Two listeners on the same object: both are due the same message, and the first one throws
    // while handling it.
    Recorder& second = volume.GetGameObject().AddComponent<Recorder>();
    GameObject& ball = GameObject::Create("Ball");
    ball.AddComponent<Rigidbody>().SetKinematic(true);
    ball.AddComponent<SphereCollider>();
    world.engine.Step(1);
    // The exception is caught for each listener, so it neither leaves Step nor keeps the message
    // from the second one.
    EXPECT_EQ(second.heard.size(), 1u);
    EXPECT_TRUE(log.Contains("listener fault"));
}

TEST(Physics, MovingBodiesPushEachOtherApart) {
    World world;
    Physics::SetGravity(Vector3::Zero());
    GameObject& a = GameObject::Create("A");
    Rigidbody& bodyA = a.AddComponent<Rigidbody>();
    a.AddComponent<SphereCollider>();
    GameObject& b = GameObject::Create("B");
    b.GetTransform().SetPosition({3, 0, 0});
    Rigidbody& bodyB = b.AddComponent<Rigidbody>();
    b.AddComponent<SphereCollider>();
    // The surfaces start 2 apart, so they meet after 0.4 seconds. Momentum 5m then spread over
    // mass 2m gives each body 2.5.
    bodyA.SetVelocity({5, 0, 0});
    world.engine.Step(40);
    // Equal masses, no bounce: they go on together and never overlap.
    EXPECT_NEAR(bodyA.GetVelocity().x, 2.5f, 0.1f);
    EXPECT_NEAR(bodyB.GetVelocity().x, 2.5f, 0.1f);
    // The two radii add up to 1, and the check leaves 0.01 for contact softness.
    EXPECT_GE(b.GetTransform().GetPosition().x - a.GetTransform().GetPosition().x, 0.99f);
}

TEST(Physics, RayCastsFindTheNearestColliderOnTheMaskedLayers) {
    World world;
    // The mask cases below look the layer up by this name, so the test stops here if naming fails.
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Ground"));
    MeshCollider& ground = Ground(2.0f);
    ground.GetGameObject().SetLayer(LayerMask::NameToLayer("Ground"));
    BoxCollider& ignored = Box("Ignored", {0, 10, 0}, {2, 2, 2});
    ignored.GetGameObject().SetLayer(LayerMask::IGNORE_RAYCAST);
    BoxCollider& trigger = Box("Trigger", {0, 20, 0}, {2, 2, 2});
    trigger.SetTrigger(true);
    Box("Beside", {50, 10, 0}, {2, 2, 2});

    RaycastHit hit;
    // With the default arguments the ray passes the trigger and the box on the ignored layer, and
    // lands on the ground: 100 - 2 = 98.
    ASSERT_TRUE(Physics::Raycast({0, 100, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_NEAR(hit.distance, 98.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.GetRigidbody(), nullptr);

    struct Case {
        const char* name;
        int mask;
        bool hitTriggers;
        float maxDistance;
        const char* expected;  // null: no hit
    };
    // Going down from y 100 the ray meets the trigger's top at 21, the ignored box at 11 and the
    // ground at 2. Each case expects the first of these that its mask and trigger flag let
    // through.
    const Case cases[] = {
        {"all layers hit the ignored box", LayerMask::ALL_LAYERS, false, Physics::INFINITE_DISTANCE, "Ignored"},
        {"triggers when asked", LayerMask::ALL_LAYERS, true, Physics::INFINITE_DISTANCE, "Trigger"},
        {"ground only", LayerMask::GetMask({"Ground"}), true, Physics::INFINITE_DISTANCE, "Ground"},
        {"too short", LayerMask::DEFAULT_RAYCAST_LAYERS, false, 50.0f, nullptr},
        {"no layer", 0, true, Physics::INFINITE_DISTANCE, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit caseHit;
        // The direction has length 3, yet distances stay in world units. If the limit of 50 were
        // multiplied by that length it would reach 150, and the "too short" case would hit the
        // ground at 98.
        const bool found = Physics::Raycast({0, 100, 0}, {0, -3, 0}, caseHit, c.maxDistance, c.mask, c.hitTriggers);
        EXPECT_EQ(found, c.expected != nullptr) << c.name;
        if (found && c.expected) {
            EXPECT_EQ(caseHit.collider->GetName(), c.expected) << c.name;
        }
    }
    EXPECT_TRUE(Physics::Raycast({50, 0, 0}, Vector3::Up()));
    // A zero direction gives no line to follow, so the answer is no hit.
    EXPECT_FALSE(Physics::Raycast({50, 0, 0}, Vector3::Zero()));
    EXPECT_FALSE(Physics::Raycast({50, 10, 0}, Vector3::Up()));  // starts inside the box
}

TEST(Physics, RayCastsHitSpheresAndTurnedBoxes) {
    World world;
    SphereCollider& ball = GameObject::Create("Ball").AddComponent<SphereCollider>();
    ball.GetTransform().SetPosition({0, 0, 10});
    ball.SetRadius(2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    BoxCollider& box = Box("Turned", {20, 0, 0}, {2, 2, 2});
    // Turned by 45 degrees, the box points a vertical edge at the ray. That edge is half a
    // diagonal from the centre, sqrt(1 + 1) = 1.414, so the hit comes at about 18.586 instead of
    // 19.
    box.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Right(), hit));
    EXPECT_NEAR(hit.distance, 20.0f - std::sqrt(2.0f), 1e-3f);
}

TEST(Physics, PenetrationOfCollidersWhereTheyStand) {
    World world;
    BoxCollider& a = Box("A", {0, 0, 0}, {2, 2, 2});
    BoxCollider& b = Box("B", {1.5f, 0, 0}, {2, 2, 2});
    SphereCollider& far = GameObject::Create("Far").AddComponent<SphereCollider>();
    far.GetTransform().SetPosition({10, 0, 0});
    Vector3 direction;
    float distance = 0.0f;
    // No step has run: the test uses the colliders' present transforms. A spans x -1 to 1 and B
    // 0.5 to 2.5, an overlap of 0.5 against 2 on the other axes, so x is the shortest way out.
    ASSERT_TRUE(Physics::ComputePenetration(a, b, direction, distance));
    EXPECT_NEAR(distance, 0.5f, 1e-4f);
    // The direction is the one the first collider must move in to get free, here away from B.
    EXPECT_NEAR(direction.x, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::ComputePenetration(a, far, direction, distance));
    // Two mesh colliders in the very same place still answer false: this pairing yields no
    // penetration.
    EXPECT_FALSE(Physics::ComputePenetration(Ground(0.0f), Ground(0.0f), direction, distance));
}

TEST(LayerMask, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    testsupport::LogCapture log;
    // Layer 2 already has its built-in name, which cannot be replaced.
    EXPECT_FALSE(LayerMask::SetLayerName(2, "Mine"));
    // Layers run from 0 to 31, one for each bit of the mask.
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Mine"));
    // A name belongs to one layer only, and layer 0 has this one. The refusals leave layer 9 free
    // for "Track".
    EXPECT_FALSE(LayerMask::SetLayerName(9, "Default"));
    EXPECT_FALSE(LayerMask::SetLayerName(9, ""));
    EXPECT_TRUE(LayerMask::SetLayerName(9, "Track"));
    // The unknown name adds no bit, so the mask is 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Track", "Nowhere"}), (1 << 0) | (1 << 9));
    EXPECT_EQ(LayerMask::DEFAULT_RAYCAST_LAYERS & (1 << 2), 0);
    // Bit 31 is the sign bit of an int mask, so the test for it must not depend on the result
    // being positive.
    EXPECT_TRUE(LayerMask::Contains(LayerMask::ALL_LAYERS, 31));
}
