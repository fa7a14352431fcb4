/*
 * Loads every shipped level scene and checks that its track can be played. For each name the test
 * loads the scene into a running game world, waits for the train, and compares the track's length,
 * finish and station. Survey then samples the spline for slopes, curves and ground, and the train
 * is finally driven for two seconds. The list of names comes from LevelScenes plus the back-up
 * level, and a separate test checks that all of them are registered.
 */
#include "content/levels/LevelScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/Level.h"
#include "game/track/Track.h"
#include "game/train/TrainCar.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/ui/Input.h"
#include "platform/physics/Physics.h"
#include "platform/objects/SceneManager.h"
#include "platform/render/Spline.h"
#include "tests/game/GameWorld.h"

namespace {

using cameratest::GameWorld;
using platform::Mathf;
using platform::Vector3;

// Extremes and counts gathered along one track. Both gradients start at 0, so a track that only
// climbs keeps a minimum of 0 and fails the check for a descent.
struct TrackSurvey {
    float minGradient = 0.0f;
    float maxGradient = 0.0f;
    // Heading change per unit of track, radians.
    float sharpestTurn = 0.0f;
    int gentleTurnSamples = 0;
    int groundMisses = 0;
};

// The angle on the ground plane, 0 along +z and positive towards +x; height plays no part.
float Heading(Vector3 tangent) { return std::atan2(tangent.x, tangent.z); }

// Walks the track every few units: its slopes, how sharply it turns, and
// whether a ray cast down beside the rails lands on the ground.
TrackSurvey Survey(const platform::Spline& spline) {
    constexpr float STEP = 5.0f;
    TrackSurvey survey;
    const float length = spline.GetLength();
    // Leaves out both ends so that the look-ahead point stays on the track. For a length of 700
    // the samples run from 5 to 690.
    for (float d = STEP; d + STEP < length; d += STEP) {
        const auto here = spline.EvaluateAtDistance(d, platform::SplineInterpolation::Exact, platform::SplineSpace::World);
        const auto next =
            spline.EvaluateAtDistance(d + STEP, platform::SplineInterpolation::Exact, platform::SplineSpace::World);
        const Vector3 t = here.tangent;
        // Rise over horizontal run, so 0.03 means 3 units up for each 100 along the ground.
        const float gradient = t.y / std::hypot(t.x, t.z);
        survey.minGradient = std::min(survey.minGradient, gradient);
        survey.maxGradient = std::max(survey.maxGradient, gradient);
        // The remainder takes the short way round where the angle wraps. Headings of 3.1 and -3.1
        // differ by -6.2, which becomes about 0.083 radians, or 0.017 per unit over the 5-unit
        // step.
        float turn = std::fabs(std::remainder(Heading(next.tangent) - Heading(t), 2.0f * Mathf::PI)) / STEP;
        survey.sharpestTurn = std::max(survey.sharpestTurn, turn);
        // Turn per unit is one over the radius, so this counts curves with radii between 90 and
        // 400 units. Near-straight track and sharp curves both fall outside.
        if (turn > 1.0f / 400.0f && turn < 1.0f / 90.0f) ++survey.gentleTurnSamples;
        // Swapping x and z and negating one gives a level vector at right angles to the track,
        // here 8 units long. The ray starts 20 units above that point, so ground a little higher
        // than the rails is still hit.
        const Vector3 side = Vector3{t.z, 0.0f, -t.x}.Normalized() * 8.0f;
        if (!platform::Physics::Raycast(here.position + side + Vector3{0.0f, 20.0f, 0.0f}, Vector3::Down())) {
            ++survey.groundMisses;
        }
    }
    return survey;
}

class LevelScenesTest : public testing::TestWithParam<std::string> {};

TEST_P(LevelScenesTest, LoadsWithATrackOfItsOwnAndATrainOnIt) {
    GameWorld world;
    const std::string& name = GetParam();
    ASSERT_TRUE(platform::SceneManager::LoadScene(name, platform::LoadSceneMode::Additive));
    // The train does not exist as soon as the scene loads, so the world gets up to 5 steps to
    // create it.
    ASSERT_TRUE(world.engine.StepUntil([&world] { return world.TrainOf() != nullptr; }, 5));

    Velmora::Level* level = world.game->GetLevel();
    ASSERT_NE(level, nullptr);
    platform::Spline* spline = level->TrackSpline();
    ASSERT_NE(spline, nullptr);
    Track* track = Track::Instance();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Spline(), spline);

    const float length = spline->GetLength();
    EXPECT_GT(length, 700.0f);
    EXPECT_LT(length, 2000.0f);
    // The station is stored as a distance from the end of the track and is turned into one from
    // the start, to compare it with the finish.
    const float station = length - track->m_stationPosition;
    EXPECT_GT(track->FinishPos(), Content::TrainTemplates::START_POSITION + 400.0f);
    EXPECT_LT(track->FinishPos(), station);
    EXPECT_LT(station, length);
    EXPECT_NE(track->GetStation(), nullptr);

    const TrackSurvey survey = Survey(*spline);
    EXPECT_EQ(survey.groundMisses, 0);
    EXPECT_GT(survey.maxGradient, 0.03f) << "climbs";
    EXPECT_LT(survey.minGradient, -0.03f) << "descends";
    EXPECT_GT(survey.sharpestTurn, 1.0f / 60.0f) << "has a sharp curve";
    EXPECT_GT(survey.gentleTurnSamples, 5) << "has a gentle curve";

    // The train stands at the start on this track, and drives off when held.
    Train* train = world.TrainOf();
    ASSERT_GE(train->GetCarCount(), 1);
    EXPECT_EQ(train->GetSpline(), spline);
    // The distance travelled is half a car less than the start position, so the later check that
    // it exceeds the start needs real movement.
    EXPECT_NEAR(train->DistanceTravelled(), Content::TrainTemplates::START_POSITION - Train::CarSize / 2.0f, 0.5f);
    // The camera follows the train before the drive begins, so the finite position checked at the
    // end comes from a moving target.
    world.cam->InitFollowCarriage(*train, true);
    GameplayEvents::SendGameStartedEvent();
    platform::Input::SimulatePointerDown(0, {540.0f, 900.0f});
    world.engine.StepSeconds(2.0f);
    EXPECT_GT(train->DistanceTravelled(), Content::TrainTemplates::START_POSITION);
    EXPECT_FALSE(train->HasFallenOff());
    const Vector3 camera = world.camera->GetTransform().GetPosition();
    EXPECT_TRUE(std::isfinite(camera.x) && std::isfinite(camera.y) && std::isfinite(camera.z));
}

// The back-up level is kept apart from NAMES, so it is added here to get the same checks.
std::vector<std::string> AllLevels() {
    std::vector<std::string> names(Content::LevelScenes::NAMES.begin(), Content::LevelScenes::NAMES.end());
    names.emplace_back(Content::LevelScenes::BACK_UP_LEVEL);
    return names;
}

// Scene names become test names, so they must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Scenes, LevelScenesTest, testing::ValuesIn(AllLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(LevelScenesNamesTest, TwelveLevelsAndTheBackUpAreRegistered) {
    // Registers directly, without a game world, so this test does not depend on start-up having
    // done it.
    Content::LevelScenes::Register();
    for (const std::string& name : AllLevels()) EXPECT_TRUE(platform::SceneManager::IsSceneRegistered(name)) << name;
}

}  // namespace
