// One car: axle correction, the roll about the outer rail, skid effects and
// the derailment hand-over to physics.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/TrainWorld.h"

namespace {

using platform::Quaternion;
using platform::Vector3;
using traintest::TrackShape;
using traintest::TrainWorld;

// Jump moves the front axle alone, and one frame then decides whether both axles go back to 4
// units either side of the body. The limit itself counts as too far: 0.2 snaps while 0.19 stays,
// and -0.5 shows that the direction does not matter.
TEST(TrainCarAxles, DriftBelowTheLimitIsLeftAloneAndFromTheLimitTheAxlesSnapBack) {
    struct Case {
        float drift;
        bool snaps;
    };
    for (const Case c : {Case{0.1f, false}, Case{0.19f, false}, Case{0.2f, true}, Case{-0.5f, true}}) {
        SCOPED_TRACE(c.drift);
        TrainWorld world(TrackShape::Straight(2000));
        Train& train = world.Spawn();
        TrainCar& car = *train.GetCar(1);
        // Read before the jump. The game-started event is not sent here, so the body stays put and
        // the axles can be measured from it.
        const float body = car.GetPosition();
        car.FrontAxis->Jump(c.drift);
        const float drifted = car.FrontAxis->GetDistance();
        world.engine.Step();
        if (c.snaps) {
            EXPECT_NEAR(car.FrontAxis->GetDistance(), body + 4.0f, 1e-4f);
            EXPECT_NEAR(car.BackAxis->GetDistance(), body - 4.0f, 1e-4f);
        } else {
            // Compared exactly with the distance read back after the jump, so even a partial
            // correction would fail.
            EXPECT_EQ(car.FrontAxis->GetDistance(), drifted);
        }
    }
}

TEST(TrainCarPosition, SettingTheBodyPlacesTheAxlesEitherSide) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    TrainCar& car = *train.GetCar(0);
    // No frame is stepped, so both axles have to be placed within this call.
    car.SetPosition(100.0f);
    EXPECT_EQ(car.GetPosition(), 100.0f);
    EXPECT_EQ(car.FrontAxis->GetDistance(), 104.0f);
    EXPECT_EQ(car.BackAxis->GetDistance(), 96.0f);
    EXPECT_NEAR(car.BodyTransform().GetPosition().z, 100.0f, 1e-3f);
}

TEST(TrainCarTilt, RollsAboutTheOuterRailAndPivotsOnAxisOneAtZero) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    TrainCar& car = *train.GetCar(0);
    platform::Transform& geometry = car.m_geometryRoot->GetTransform();
    const Vector3 rest = geometry.GetLocalPosition();  // (0, 1, 0); axes at x = -1 and +1
    car.SetTilt(0.0f);
    EXPECT_NEAR(Vector3::Distance(geometry.GetLocalPosition(), rest), 0.0f, 1e-5f);
    // The second angle follows the first without a return to zero, so a roll has to start from the
    // rest pose and not add to the last one.
    for (float angle : {10.0f, -10.0f}) {
        SCOPED_TRACE(angle);
        car.SetTilt(angle);
        const Vector3 pivot = angle > 0.0f ? Vector3{-1.0f, 0.0f, 0.0f} : Vector3{1.0f, 0.0f, 0.0f};
        // At 10 degrees rest - pivot is (1, 1, 0), which turns to about (0.811, 1.158, 0) and
        // lands at (-0.189, 1.158, 0). At -10 the pivot changes sides and the result is the mirror
        // image.
        const Vector3 expected = Quaternion::Euler(0.0f, 0.0f, angle) * (rest - pivot) + pivot;
        EXPECT_NEAR(Vector3::Distance(geometry.GetLocalPosition(), expected), 0.0f, 1e-4f);
        EXPECT_NEAR(Quaternion::Angle(geometry.GetLocalRotation(), Quaternion::Euler(0.0f, 0.0f, angle)), 0.0f, 0.05f);
    }
}

TEST(TrainCarSkids, TheFirstShareOfEachSidePlays) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    TrainCar& car = *train.GetCar(0);
    auto playing = [](const std::vector<platform::Ref<platform::ParticleSystem>>& effects) {
        int n = 0;
        for (const auto& effect : effects) n += effect->IsPlaying() ? 1 : 0;
        return n;
    };
    struct Case {
        TrainCar::Side side;
        float level;
        int left;
        int right;
    };
    for (const Case c : {Case{TrainCar::Side::RIGHT, 0.5f, 0, 3}, Case{TrainCar::Side::LEFT, 1.0f, 6, 0},
                         Case{TrainCar::Side::BOTH, 0.34f, 2, 2}, Case{TrainCar::Side::BOTH, -1.0f, 0, 0},
                         Case{TrainCar::Side::LEFT, 0.0f, 0, 0}}) {
        // The same car runs through the cases in order, so a call must also stop what the last one
        // started: the three right effects of the first case have to be off in the second. With
        // six effects a side, 0.34 gives 2.04, hence two.
        car.ShowSkiddingEffects(c.side, c.level);
        EXPECT_EQ(playing(car.m_skiddingEffectsLeft), c.left) << c.level;
        EXPECT_EQ(playing(car.m_skiddingEffectsRight), c.right) << c.level;
    }
}

TEST(TrainCarFallOff, PhysicsTakesOverAndTheFollowersStop) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    TrainCar& car = *train.GetCar(1);
    ASSERT_EQ(car.GetRigidBodies().size(), 1u);
    platform::Rigidbody& body = *car.GetRigidBodies()[0];
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(car.m_derailParticleSystem->GetGameObject().activeSelf());
    car.FallOff(12.0f);
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_NEAR(body.GetVelocity().z, 12.0f, 1e-3f) << "along the body's forward, mass ignored";
    EXPECT_FALSE(car.Waggon->IsEnabled());
    EXPECT_FALSE(car.FrontAxis->IsEnabled());
    EXPECT_FALSE(car.BackAxis->IsEnabled());
    EXPECT_TRUE(car.m_derailParticleSystem->GetGameObject().activeSelf());
    EXPECT_TRUE(car.m_derailParticleSystem->IsPlaying());
    const float distance = car.GetPosition();
    // A follower still running at this speed would move the car within the ten frames below.
    car.Waggon->SetSpeed(50.0f);
    world.engine.Step(10);
    EXPECT_EQ(car.GetPosition(), distance);
}

TEST(TrainCarMaterials, ANullMaterialLeavesTheCarsOwn) {
    TrainWorld world(TrackShape::Straight(2000));
    Train& train = world.Spawn();
    TrainCar& car = *train.GetCar(0);
    // Spawning has already dressed the car in the equipped cosmetic's material, which null must
    // not clear.
    car.SetBodyMaterial(nullptr);
    EXPECT_EQ(car.m_bodies[0]->GetSharedMaterial()->GetName(), "RedBody");
}

}  // namespace
