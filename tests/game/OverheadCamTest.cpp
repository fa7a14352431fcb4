/*
 * Drives the overhead camera and the simpler chase camera behind a train and checks where they
 * stand, where they look and which mode they are in. The tests build a world, most of them with a
 * straight track along +z, set the camera's fields, hand it the train through InitFollowCarriage
 * and then step the engine. Field changes come before InitFollowCarriage, so that following begins
 * with them. Gameplay events sent between steps move the camera from waiting to driving, finished,
 * paused and back. Expected easing is computed with Smoothing::Step over the engine's own frame
 * time.
 */
#include "game/camera/OverheadCam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/utils/json/JSON.h"
#include "game/camera/ChaseCam.h"
#include "game/utils/Smoothing.h"
#include "gameplay/events/GameplayEvents.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "platform/objects/SceneManager.h"
#include "tests/game/CameraWorld.h"
#include "tests/game/GameWorld.h"
#include "tests/gameplay/ToolkitSettings.h"

namespace {

using cameratest::CameraWorld;
using cameratest::StraightTrack;
using platform::Mathf;
using platform::Vector3;
using Mode = OverheadCam::CameraMode;

// The expected values are eased over the same time step as an engine frame, so n calls to
// Smoothing::Step stand for n frames.
constexpr float DT = testsupport::TestEngine::FRAME_TIME;

// The camera's direction less the heading of a train running along +z:
// how far the orbit has turned away from straight behind.
float YawFromBehind(const CameraWorld& world) {
    // Both components are negated so that straight behind reads as zero: an offset of (0, y, -56)
    // gives atan2(0, 56) = 0. A camera shifted towards -x gives a positive angle. The height plays
    // no part.
    const Vector3 offset = world.CameraPosition() - world.cam->GetLookAtTarget();
    return std::atan2(-offset.x, -offset.z);
}

// The zero-velocity step taken once per frame for a number of frames.
float Eased(float from, float to, float smoothTime, int frames) {
    // No velocity is carried from one step to the next, so this closes in more slowly than a
    // damped spring that keeps its speed. The result depends on the number of frames, not just on
    // the total time.
    for (int i = 0; i < frames; ++i) from = Smoothing::Step(from, to, smoothTime, DT);
    return from;
}

TEST(OverheadCamTest, FirstTrainOfALevelOrbitsAtTheDefaultDistanceElevationAndYaw) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    world.cam->InitFollowCarriage(train, true);
    world.engine.Step();

    const Vector3 target = world.cam->GetLookAtTarget();
    EXPECT_NEAR(Vector3::Distance(target, world.LookAtPosition()), 0.0f, 1e-3f);
    // The orbit is not a sphere of radius 62: the ground distance is 62 * cos(e), about 56.0,
    // while the height is 62 * tan(e), about 29.5. The real distance to the target is therefore a
    // little over 63. Using sin for the height would fail here.
    const float e = 25.457f * Mathf::Deg2Rad;
    const Vector3 offset = world.CameraPosition() - target;
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 62.0f * std::cos(e), 1e-2f);
    EXPECT_NEAR(offset.y, 62.0f * std::tan(e), 1e-2f);
    // 14.105 degrees is about 0.246 rad, inside the 0.6 range, so the frame just stepped has no
    // reason to pull the yaw in.
    EXPECT_NEAR(YawFromBehind(world) * Mathf::Rad2Deg, 14.105f, 1e-2f);
    // It looks at the point on the track.
    const Vector3 forward = world.camera->GetTransform().Forward();
    EXPECT_NEAR(Vector3::Dot(forward, (target - world.CameraPosition()).Normalized()), 1.0f, 1e-4f);
}

TEST(OverheadCamTest, AngleRangePullsTheCameraBackBeforeTheTrainStartsButNoRestAngle) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    // Start 1.2 rad away from straight behind.
    world.cam->m_yawAngle = (1.2f - Mathf::PI / 2.0f) * Mathf::Rad2Deg;
    world.cam->InitFollowCarriage(train, true);
    world.engine.Step();
    EXPECT_NEAR(YawFromBehind(world), Eased(1.2f, 0.6f, 1.0f, 1), 1e-3f);

    // Each frame eases from rest again, so it closes in slowly; it never
    // heads for the rest angle while the train waits.
    world.engine.Step(599);
    EXPECT_NEAR(YawFromBehind(world), Eased(1.2f, 0.6f, 1.0f, 600), 2e-3f);
    world.engine.Step(3000);
    EXPECT_NEAR(YawFromBehind(world), Eased(1.2f, 0.6f, 1.0f, 3600), 2e-3f);
    // The target is the edge of the range, approached from outside. A value at or below 0.6 would
    // mean that the camera had already begun to head for the rest angle before the started event.
    EXPECT_GT(YawFromBehind(world), 0.6f);
}

TEST(OverheadCamTest, EasesToTheRestAngleOnceStartedAndSwingsAsideAfterTheFinish) {
    CameraWorld world(StraightTrack(2000.0f));
    Train& train = world.Spawn();
    world.cam->InitFollowCarriage(train, true);
    world.engine.Step();
    GameplayEvents::SendGameStartedEvent();
    // A minute is given because easing from rest each frame converges slowly; a much shorter run
    // would still be measurably short of the target.
    world.engine.StepSeconds(60.0f);
    EXPECT_NEAR(YawFromBehind(world), 0.0f, 1e-3f);

    // The completed flag is set while the event is being sent, before any frame runs. The new rest
    // angle of 30 degrees is about 0.524 rad, still inside the 0.6 range, so the range does not
    // stop the swing short.
    GameplayEvents::SendCrossedFinishLineEvent();
    EXPECT_TRUE(world.cam->IsLevelCompleted());
    world.engine.StepSeconds(60.0f);
    EXPECT_NEAR(YawFromBehind(world), 30.0f * Mathf::Deg2Rad, 1e-3f);
}

// The gradient is rise over run. A descent of 0.5 slopes at atan(0.5) = 26.565 degrees, just
// steeper than the default 25.457, so the elevation goes up to the slope's own angle. Level track
// and the climb stay at the default.
struct ElevationCase {
    const char* name;
    float gradient;
    float expectDegrees;
};

class OverheadCamElevationTest : public testing::TestWithParam<ElevationCase> {};

TEST_P(OverheadCamElevationTest, LiftsOnlyOnDescents) {
    const ElevationCase& c = GetParam();
    CameraWorld world(StraightTrack(3000.0f, c.gradient));
    Train& train = world.Spawn();
    world.cam->InitFollowCarriage(train, true);
    world.engine.Step();
    GameplayEvents::SendGameStartedEvent();
    world.engine.StepSeconds(1.0f);
    EXPECT_NEAR(world.cam->GetElevationAngle() * Mathf::Rad2Deg, c.expectDegrees, 0.05f) << c.name;
}

// GoogleTest puts each name into the test's name, so it may hold letters, digits and underscores
// and has to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Gradients, OverheadCamElevationTest,
                         testing::Values(ElevationCase{"descent", -0.5f, 26.565f}, ElevationCase{"level", 0.0f, 25.457f},
                                         ElevationCase{"climb", 0.3f, 25.457f}),
                         [](const testing::TestParamInfo<ElevationCase>& info) { return std::string(info.param.name); });

TEST(OverheadCamTest, ClaimingHoldsTheCameraStillAndARestartResumesTheOrbit) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    world.cam->InitFollowCarriage(train, true);
    world.engine.Step();
    // The finish is crossed first so that the restart below has a completed flag to clear as well
    // as a pause to end.
    GameplayEvents::SendCrossedFinishLineEvent();
    GameplayEvents::SendClaimedEarnings();
    EXPECT_EQ(world.cam->GetCameraMode(), Mode::PAUSED);
    const Vector3 held = world.CameraPosition();
    world.MoveLocomotiveTo(300.0f);
    world.engine.Step(5);
    // Exact equality is intended: a paused camera is not moved at all, even though the locomotive
    // has gone 300 along the track.
    EXPECT_EQ(Vector3::Distance(world.CameraPosition(), held), 0.0f);

    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(world.cam->GetCameraMode(), Mode::DRIFT);
    EXPECT_FALSE(world.cam->IsLevelCompleted());
    world.engine.Step();
    // A single frame is enough, because the orbit is placed around the new target directly instead
    // of gliding there from the held position.
    EXPECT_GT(world.CameraPosition().z, held.z + 200.0f);
}

TEST(OverheadCamTest, FixedModeKeepsTheChasePointOffsetWithItsHeightScaled) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    world.cam->m_cameraMode = Mode::FIXED;
    world.cam->m_cameraHeight = 2.0f;
    world.cam->InitFollowCarriage(train, true);
    world.MoveLocomotiveTo(200.0f);
    world.engine.Step();
    const Vector3 chase = world.Locomotive().m_cameraChaseTarget->GetTransform().GetPosition();
    const Vector3 offset = chase - world.LookAtPosition();
    // The height is doubled so that this mode can be told apart from simply standing on the chase
    // point; x and z are kept as they are.
    const Vector3 expected = world.LookAtPosition() + Vector3{offset.x, offset.y * 2.0f, offset.z};
    EXPECT_NEAR(Vector3::Distance(world.CameraPosition(), expected), 0.0f, 1e-3f);
}

TEST(OverheadCamTest, ChaseModeKeepsItsVelocityAndSettlesOnTheChasePoint) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    world.cam->m_cameraMode = Mode::CHASE;
    world.cam->InitFollowCarriage(train, true);
    world.engine.Step();
    const Vector3 chase = world.Locomotive().m_cameraChaseTarget->GetTransform().GetPosition();
    // The first step starts from rest: the zero-velocity step.
    EXPECT_NEAR(world.CameraPosition().z, Smoothing::Step(0.0f, chase.z, 0.5f, DT), 1e-3f);
    const float afterOne = world.CameraPosition().z;
    world.engine.Step();
    // A second zero-velocity step would cover the same share again; the
    // kept velocity carries it further.
    const float zeroVelocity = Smoothing::Step(afterOne, chase.z, 0.5f, DT);
    EXPECT_GT(std::fabs(world.CameraPosition().z - afterOne), std::fabs(zeroVelocity - afterOne));
    // Six seconds is twelve times the smoothing time of 0.5, long enough to settle in all three
    // axes and not just along the track.
    world.engine.StepSeconds(6.0f);
    EXPECT_NEAR(Vector3::Distance(world.CameraPosition(), chase), 0.0f, 1e-2f);
}

TEST(OverheadCamTest, LookTargetsLieAheadOnTheTrackThroughTheSplinesTransform) {
    CameraWorld world(StraightTrack(1000.0f), {100.0f, 5.0f, 0.0f});
    Train& train = world.Spawn();
    world.cam->m_lookAtOffset = 4.0f;
    world.cam->m_lookAheadOffset = 20.0f;
    world.cam->InitFollowCarriage(train, true);
    world.MoveLocomotiveTo(200.0f);
    world.engine.Step();
    // The offsets add up along the track: 200 + 4 = 204 for the look-at target, and 204 + 20 = 224
    // for the look-ahead target. The spline's position of (100, 5, 0) is then added, so
    // track-space points used as world points would miss by that much.
    EXPECT_NEAR(Vector3::Distance(world.cam->GetLookAtTarget(), {100.0f, 5.0f, 204.0f}), 0.0f, 1e-2f);
    EXPECT_NEAR(Vector3::Distance(world.cam->GetLookAheadTarget(), {100.0f, 5.0f, 224.0f}), 0.0f, 1e-2f);
    EXPECT_NEAR(YawFromBehind(world) * Mathf::Rad2Deg, 14.105f, 1e-2f);
}

TEST(OverheadCamTest, LookTargetsFollowATrackMovedOrReshapedUnderAStandingTrain) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    world.cam->m_lookAtOffset = 4.0f;
    world.cam->InitFollowCarriage(train, true);
    world.MoveLocomotiveTo(200.0f);
    world.engine.Step();
    // The train stands still from here on, so its distance never changes again. Targets remembered
    // by distance alone would stay at the old place after the changes below.
    world.engine.Step();
    EXPECT_NEAR(Vector3::Distance(world.cam->GetLookAtTarget(), {0.0f, 0.0f, 204.0f}), 0.0f, 1e-2f);

    world.spline->GetTransform().SetPosition({0.0f, 7.0f, 0.0f});
    world.engine.Step();
    EXPECT_NEAR(Vector3::Distance(world.cam->GetLookAtTarget(), {0.0f, 7.0f, 204.0f}), 0.0f, 1e-2f);

    // The same length again, lifted: the table is a new one.
    world.spline->SetControlPoints({{0.0f, 3.0f, 0.0f}, {0.0f, 3.0f, 1000.0f}});
    world.engine.Step();
    // The spline's transform still lifts by 7 and the new control points by 3, which makes 10.
    EXPECT_NEAR(Vector3::Distance(world.cam->GetLookAtTarget(), {0.0f, 10.0f, 204.0f}), 0.0f, 1e-2f);
}

TEST(OverheadCamTest, SettingsReplaceOnlyUsableValuesAndAreReadAgainOnUpdate) {
    auto document = std::make_shared<TBGameSettings::GameSettings::GameSettings>();
    auto camera = std::make_shared<TBGameSettings::GameSettings::GameSettings::CameraSettings>();
    bool decoded = false;
    const auto group = JSON::JsonDecode(R"({"fullDistanceFromTarget": 40, "defaultElevationAngle": 30,
                                            "lookAtOffset": 3})",
                                        decoded);
    ASSERT_TRUE(decoded && group.IsTable());
    camera->ParseResponse(*group.AsTable(), true);  // the other keys are missing
    document->cameraSettings = camera;
    toolkittest::UseSettings(document);

    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    world.cam->InitFollowCarriage(train, true);
    EXPECT_EQ(world.cam->m_fullDistanceFromTarget, 40.0f);
    EXPECT_EQ(world.cam->m_defaultElevationAngle, 30.0f);
    EXPECT_EQ(world.cam->m_lookAtOffset, 3.0f);
    // From here to the limit damp, the keys were absent from the JSON, so the camera keeps its own
    // defaults instead of taking zeros.
    EXPECT_EQ(world.cam->ChaseTime, 0.5f);
    EXPECT_EQ(world.cam->m_cameraHeight, 1.0f);
    EXPECT_EQ(world.cam->m_elevationLimitDamp, 0.08f);
    EXPECT_EQ(world.cam->m_angleRange, 0.6f);
    EXPECT_EQ(world.cam->m_limitDamp, 1.0f);
    EXPECT_NEAR(world.cam->GetElevationAngle(), 30.0f * Mathf::Deg2Rad, 1e-6f);
    world.engine.Step(3);
    EXPECT_TRUE(std::isfinite(world.CameraPosition().x));

    // The document shares this object, so the change is already in the settings, but the camera
    // holds its own copy. The event makes it copy again at once, without a frame.
    camera->fullDistanceFromTarget = 80.0f;
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(world.cam->m_fullDistanceFromTarget, 80.0f);
}

TEST(OverheadCamTest, UnwrapAngleFoldsIntoHalfATurnEitherSide) {
    const float pi = Mathf::PI;
    // Whole turns are taken off or added: 1.5 pi - 2 pi = -0.5 pi, and 4 pi + 0.25 loses two
    // turns, so a single correction by 2 pi would not do.
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {1.5f * pi, -0.5f * pi}, {-1.5f * pi, 0.5f * pi}, {4.0f * pi + 0.25f, 0.25f}};
    for (const auto& c : cases) EXPECT_NEAR(OverheadCam::UnwrapAngle(c.in), c.out, 1e-4f) << c.in;
}

struct LevelAnglesCase {
    const char* scene;
    float range;
    float rest;
};

class OverheadCamLevelAnglesTest : public testing::TestWithParam<LevelAnglesCase> {};

// The level scene's marker gives the range (its own 0.6 when the level's is
// 0) and, once the train moves, the rest angle.
TEST_P(OverheadCamLevelAnglesTest, TheLoadedLevelSetsTheRangeAndTheRestAngle) {
    const LevelAnglesCase& c = GetParam();
    cameratest::GameWorld world;
    ASSERT_TRUE(platform::SceneManager::LoadScene(c.scene, platform::LoadSceneMode::Additive));
    // The level's train appears some frames after the scene is loaded, and following needs it, so
    // the wait comes first.
    ASSERT_TRUE(world.engine.StepUntil([&world] { return world.TrainOf() != nullptr; }, 5));
    world.cam->InitFollowCarriage(*world.TrainOf(), true);
    // An angle of 2 rad lies outside either level's range and eases to the nearer edge, on the
    // side it came from. 0.1 lies inside and comes back unchanged, bit for bit, while the train
    // waits.
    EXPECT_NEAR(world.cam->KeepCameraDirectionCloseToTrainDirection(2.0f, 0.0f, DT), Eased(2.0f, c.range, 1.0f, 1), 1e-5f);
    EXPECT_NEAR(world.cam->KeepCameraDirectionCloseToTrainDirection(-2.0f, 0.0f, DT), Eased(-2.0f, -c.range, 1.0f, 1), 1e-5f);
    EXPECT_EQ(world.cam->KeepCameraDirectionCloseToTrainDirection(0.1f, 0.0f, DT), 0.1f);

    GameplayEvents::SendGameStartedEvent();
    // The same 0.1 now moves away from straight behind, to the level's rest angle, with a
    // smoothing time of 0.5 instead of the 1.0 used for the range.
    EXPECT_NEAR(world.cam->KeepCameraDirectionCloseToTrainDirection(0.1f, 0.0f, DT), Eased(0.1f, c.rest, 0.5f, 1), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Levels, OverheadCamLevelAnglesTest,
                         testing::Values(LevelAnglesCase{"L01", 0.6f, 0.25f}, LevelAnglesCase{"L04", 0.7f, 0.2f}),
                         [](const testing::TestParamInfo<LevelAnglesCase>& info) { return std::string(info.param.scene); });

TEST(ChaseCamTest, SettlesOnTheChasePointLookingAtTheLocomotive) {
    CameraWorld world(StraightTrack(1000.0f));
    Train& train = world.Spawn();
    auto& chase = world.camera->GetGameObject().AddComponent<ChaseCam>();
    // Both components sit on the same camera object, so the overhead camera is switched off to
    // leave ChaseCam alone in moving it.
    world.cam->SetEnabled(false);
    chase.FollowCarriage(train);
    world.MoveLocomotiveTo(100.0f);
    world.engine.StepSeconds(6.0f);
    const Vector3 point = world.Locomotive().m_cameraChaseTarget->GetTransform().GetPosition();
    EXPECT_NEAR(Vector3::Distance(world.CameraPosition(), point), 0.0f, 1e-2f);
    const Vector3 view = (world.LookAtPosition() - world.CameraPosition()).Normalized();
    EXPECT_NEAR(Vector3::Dot(world.camera->GetTransform().Forward(), view), 1.0f, 1e-4f);
}

}  // namespace
