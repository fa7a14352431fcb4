// The level's track: where its landmarks stand, and which level's track
// answers once a second level scene has loaded.
#include <gtest/gtest.h>

#include <string>

#include "game/track/Track.h"
#include "game/track/TrackFurniture.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "platform/objects/SceneManager.h"
#include "platform/render/Spline.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/game/TrainWorld.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::GameObject;

// Checks the level's track and the objects along it in small scenes built by hand. MakeTrack
// registers landmark templates that create bare objects named after the landmark, and the track
// places them once the engine steps, so the tests set its fields first, step, and then read
// positions by name. The remaining tests cover which track Instance returns as scenes come and go,
// and how fireworks, station and coast marker react to calls and events. Each test creates its
// TestEngine before any object.
void RegisterLandmarks() {
    for (const char* name : {"Start", "Finish", "Station", "Buffer"}) {
        platform::Resources::RegisterTemplate(std::string("Test/Track/") + name, [name](GameObject* parent) -> GameObject& {
            return GameObject::Create(name, parent);
        });
    }
}

// Builds a straight track along z from 0 to length, so a distance along the spline can be read
// directly as a z position. End and station positions are measured back from the far end.
Track& MakeTrack(float length, float endPosition, float stationPosition, bool withStation = true) {
    RegisterLandmarks();
    auto& level = GameObject::Create("Level");
    auto& spline = level.AddComponent<platform::Spline>();
    spline.SetControlPoints({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, length / 2.0f}, {0.0f, 0.0f, length}});
    auto& track = level.AddComponent<Track>();
    track.m_trackSpline.Reset(&spline);
    track.m_endPosition = endPosition;
    track.m_stationPosition = stationPosition;
    track.m_startLineTemplate = "Test/Track/Start";
    track.m_finishLineTemplate = "Test/Track/Finish";
    // Left empty, the template name means that no station is placed.
    if (withStation) track.m_stationTemplate = "Test/Track/Station";
    track.m_bufferTemplate = "Test/Track/Buffer";
    return track;
}

// Returns -1 for a missing landmark. The tracks here run from z 0 upwards, so that value fails
// every position check instead of passing for a landmark at the start.
float LandmarkZ(const Track& track, const char* name) {
    const platform::Transform* landmark = track.GetTransform().Find(name);
    return landmark != nullptr ? landmark->GetPosition().z : -1.0f;
}

TEST(TrackLandmarks, FinishAndStationStandTheirDistancesBeforeTheEnd) {
    testsupport::TestEngine engine;
    Track& track = MakeTrack(1000.0f, 60.0f, 30.0f);
    engine.Step();
    // 1000 less the end position of 60.
    EXPECT_NEAR(track.FinishPos(), 940.0f, 1e-2f);
    // The finish stands 60 before the end and the station 30, which leaves 30 between them.
    EXPECT_FLOAT_EQ(track.DistanceFromFinishLineToStation(), 30.0f);
    EXPECT_FLOAT_EQ(track.StartPos(), 30.0f);
    // The start landmark stands at the beginning of the spline, not at the 30 that StartPos
    // reports.
    EXPECT_NEAR(LandmarkZ(track, "Start"), 0.0f, 1e-2f);
    EXPECT_NEAR(LandmarkZ(track, "Finish"), 940.0f, 1e-1f);
    ASSERT_NE(track.GetStation(), nullptr);
    EXPECT_NEAR(track.GetStation()->GetTransform().GetPosition().z, 970.0f, 1e-1f);
    EXPECT_NEAR(LandmarkZ(track, "Buffer"), 1000.0f, 1e-1f);
}

TEST(TrackLandmarks, DistancesBeyondTheEndsAreClampedAndEmptyTemplatesPlaceNothing) {
    testsupport::TestEngine engine;
    Track& track = MakeTrack(1000.0f, 60.0f, 30.0f, false);
    // Set before the first step, as the landmarks are placed then. A position of -50 lies before
    // the spline begins, so the landmark is expected at 0.
    track.m_startPosition = -50.0f;
    track.m_bufferTemplate.clear();
    engine.Step();
    EXPECT_NEAR(LandmarkZ(track, "Start"), 0.0f, 1e-2f);
    EXPECT_EQ(track.GetStation(), nullptr);
    EXPECT_EQ(track.GetTransform().Find("Buffer"), nullptr);
}

TEST(TrackInstance, TheTrackOfTheLevelShowingAnswersNotTheFirstLevels) {
    testsupport::TestEngine engine;
    // The two levels differ in length and end position, so the finish tells which track answers:
    // 1000 - 60 = 940 for the first, 500 - 100 = 400 for the second.
    platform::SceneManager::RegisterScene("TrackLevelA", [](platform::Scene&) { MakeTrack(1000.0f, 60.0f, 30.0f); });
    platform::SceneManager::RegisterScene("TrackLevelB", [](platform::Scene&) { MakeTrack(500.0f, 100.0f, 50.0f); });
    EXPECT_EQ(Track::Instance(), nullptr);
    platform::SceneManager::LoadScene("TrackLevelA", platform::LoadSceneMode::Additive);
    engine.Step(2);
    ASSERT_NE(Track::Instance(), nullptr);
    EXPECT_NEAR(Track::Instance()->FinishPos(), 940.0f, 1e-2f);
    // No frame runs between this unload and the next load, so the first track's departure must not
    // clear or outlast the second one's claim to Instance.
    platform::SceneManager::UnloadScene("TrackLevelA");
    platform::SceneManager::LoadScene("TrackLevelB", platform::LoadSceneMode::Additive);
    engine.Step(2);
    ASSERT_NE(Track::Instance(), nullptr);
    EXPECT_NEAR(Track::Instance()->FinishPos(), 400.0f, 1e-2f);
    platform::SceneManager::UnloadScene("TrackLevelB");
    engine.Step(2);
    // With no level left, Instance has to return null rather than a pointer to the unloaded track.
    EXPECT_EQ(Track::Instance(), nullptr);
}

TEST(TrackFireworks, LightUpAtTheFinish) {
    testsupport::TestEngine engine;
    auto& fireworks = GameObject::Create("Fireworks").AddComponent<Fireworks>();
    for (int i = 0; i < 2; ++i) {
        auto& burst = GameObject::Create("Burst", &fireworks.GetGameObject());
        // Bursts start inactive, so finding them active later can only come from the call under
        // test.
        burst.SetActive(false);
        fireworks.m_fireworks.emplace_back(&burst);
    }
    Track& track = MakeTrack(1000.0f, 60.0f, 30.0f);
    // The track was given no reference to the fireworks, so it has to find them in the scene by
    // itself.
    track.ShowFireworks();
    for (const auto& burst : fireworks.m_fireworks) EXPECT_TRUE(burst->activeSelf());
    auto& line = GameObject::Create("Finish").AddComponent<FinishingLine>();
    auto& own = GameObject::Create("LineFireworks", &line.GetGameObject());
    own.SetActive(false);
    line.m_fireworks.Reset(&own);
    line.StartFireworks();
    EXPECT_TRUE(own.activeSelf());
}

TEST(TrackStation, ShowsTheKeyWhenTheNextLevelAwardsOneAndFollowsSettingsUpdates) {
    testsupport::TestEngine engine;
    traintest::RecordingHost* host = nullptr;
    auto context = traintest::HostContext(host);
    traintest::RecordingHost& recorded = *host;
    recorded.levelNum = 4;
    auto& stationObject = GameObject::Create("Station");
    // The context is handed over before the component is added, so the station has its host from
    // the start.
    GameContextHolder::Hand(stationObject, context);
    auto& station = stationObject.AddComponent<Station>();
    auto& key = GameObject::Create("Key", &station.GetGameObject());
    station.m_key.Reset(&key);
    engine.Step();
    EXPECT_FALSE(key.activeSelf());
    ASSERT_FALSE(recorded.keyLevelsAsked.empty());
    // The station asks about the level after the current one: levelNum 4 leads to a question about
    // 5.
    EXPECT_EQ(recorded.keyLevelsAsked.back(), 5);
    recorded.keyForLevel = true;
    // Changing the host's answer does not reach the station by itself; the settings event makes it
    // ask again, and the key shows without another frame.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(key.activeSelf());
}

TEST(TrackCoastMarker, HidesItselfAndTakesTheLevelsFuelMarkerWhenTheGameStarts) {
    testsupport::TestEngine engine;
    traintest::RecordingHost* host = nullptr;
    auto context = traintest::HostContext(host);
    host->fuelMarker = 0.75f;
    auto& markerObject = GameObject::Create("CoastMarker");
    GameContextHolder::Hand(markerObject, context);
    auto& marker = markerObject.AddComponent<CoastMarker>();
    engine.Step();
    EXPECT_FALSE(marker.GetGameObject().activeSelf());
    // The marker's object is inactive by now, so its subscription has to outlive being hidden for
    // the event to reach it.
    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(marker.m_gameStarted);
    EXPECT_FLOAT_EQ(marker.m_fuelMarker, 0.75f);
}

}  // namespace
