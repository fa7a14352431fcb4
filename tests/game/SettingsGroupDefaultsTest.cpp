// Settings groups that lack keys: the train and the camera keep their own
// value for every key the trainSettings or cameraSettings group does not
// give, and take the ones it does, zeros included where a zero is safe,
// straight from an answer and after the cache file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/tamble/Tamble.h"
#include "core/utils/json/JSON.h"
#include "game/camera/OverheadCam.h"
#include "game/train/Train.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "server/cache/CacheSerializer.h"
#include "server/objects/FrameworkServerObjects.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/game/TrainWorld.h"

namespace {

using traintest::GameSettingsDocument;
using traintest::TrackShape;
using traintest::TrainWorld;

enum class Route { Answer, CacheFile };

const char* RouteName(Route route) { return route == Route::Answer ? "answer" : "cache file"; }

// The settings document of an answer holding `json`; through the cache file
// it is written and read back first.
std::shared_ptr<GameSettingsDocument> Document(const std::string& json, Route route) {
    bool decoded = false;
    const TBCore::Utils::JsonValue value = JSON::JsonDecode(json, decoded);
    EXPECT_TRUE(decoded && value.IsTable()) << json;
    auto document = std::make_shared<GameSettingsDocument>();
    document->ParseResponse(value.IsTable() ? *value.AsTable() : TBCore::Utils::JsonTable{}, true);
    if (route == Route::Answer) return document;

    TBServer::Server::RegisterFrameworkServerObjects();
    TBServer::Server::CacheSerializer snapshot;
    snapshot.cacheObjects.emplace_back("settings", document);
    const auto read = TBServer::Server::CacheSerializer::Decode(snapshot.Encode());
    EXPECT_TRUE(read && read->cacheObjects.size() == 1);
    if (!read || read->cacheObjects.empty()) return nullptr;
    return std::dynamic_pointer_cast<GameSettingsDocument>(read->cacheObjects[0].second);
}

// The facade keeps the first settings service of the process: the current
// document takes the train and camera groups of each new one.
void Use(const std::string& json, Route route) {
    if (Tamble::GetGameSettings() == nullptr) traintest::UseSettings(std::make_shared<GameSettingsDocument>());
    const auto current = Tamble::GetGameSettings();
    ASSERT_NE(current, nullptr);
    const auto document = Document(json, route);
    ASSERT_NE(document, nullptr);
    current->trainSettings = document->trainSettings;
    current->cameraSettings = document->cameraSettings;
}

struct TrainTunable {
    const char* key;
    float Train::*field;
    // A divisor or cap: only a positive value is taken.
    bool positiveOnly;
};

const TrainTunable kTrainTunables[] = {
    {"gravityMultiplier", &Train::m_gravityMultiplier, false},
    {"crawlSpeed", &Train::m_minAccelerationWhenThrusting, false},
    {"rateOfFuelBurn", &Train::m_rateOfFuelBurn, false},
    {"fuelPerCarriage", &Train::m_fuelPerCarriage, true},
    {"skiddingAccelerationMin", &Train::m_minSkiddingAcceleration, false},
    {"skiddingAccelerationMax", &Train::m_maxSkiddingAcceleration, false},
    {"minAccTimeBeforeFallOff", &Train::m_minAccTimeBeforeFallOff, false},
    {"warningRange", &Train::m_warningRange, true},
    {"warningMaxCurvature", &Train::maxCurvature, true},
    {"lowFuelLevel", &Train::m_lowFuelLevel, false},
    {"stationStopOffset", &Train::m_stationOffset, false},
    {"tiltMinCentripetalAcc", &Train::m_minCentripetalAccForTilt, false},
    {"tiltMaxAngle", &Train::m_maxTiltAngle, false},
    {"tiltMultiplier", &Train::m_tiltFactor, false},
    {"hapticsMinChuffRate", &Train::m_minChuffRate, false},
    {"hapticsMaxChuffRate", &Train::m_maxChuffRate, false},
    {"hapticsMaxChuffRateSpeed", &Train::m_maxChuffRateSpeed, true},
};

struct CameraTunable {
    const char* key;
    float OverheadCam::*field;
    bool positiveOnly;
};

const CameraTunable kCameraTunables[] = {
    {"centeringTime", &OverheadCam::ChaseTime, false},
    {"cameraHeight", &OverheadCam::m_cameraHeight, false},
    {"elevationLimitDamp", &OverheadCam::m_elevationLimitDamp, false},
    {"limitAngleRange", &OverheadCam::m_angleRange, false},
    {"limitDamp", &OverheadCam::m_limitDamp, false},
    {"lookAtOffset", &OverheadCam::m_lookAtOffset, false},
    {"lookAheadOffset", &OverheadCam::m_lookAheadOffset, false},
    // Zero would put the camera on the point it looks at.
    {"fullDistanceFromTarget", &OverheadCam::m_fullDistanceFromTarget, true},
    {"defaultElevationAngle", &OverheadCam::m_defaultElevationAngle, false},
};

class SettingsGroupDefaultsTest : public ::testing::TestWithParam<Route> {};

// A group with only some keys: the train and the camera keep every value
// the group does not give.
TEST_P(SettingsGroupDefaultsTest, AGroupWithSomeKeysKeepsEveryOtherDefault) {
    const Route route = GetParam();
    const struct {
        const char* group;
        const char* given;  // the one key given, or none
        float value;
    } cases[] = {
        {R"({"derailingActive": true})", nullptr, 0.0f},
        {R"({"rateOfFuelBurn": 10})", "rateOfFuelBurn", 10.0f},
        {"{}", nullptr, 0.0f},
    };
    const Train trainDefaults;
    const OverheadCam cameraDefaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " via " + RouteName(route));
        Use(std::string(R"({"trainSettings": )") + c.group + R"(, "cameraSettings": )" + c.group + "}", route);
        Train train;
        train.SetParametersFromGameSettings();
        for (const TrainTunable& t : kTrainTunables) {
            const bool given = c.given != nullptr && std::string(c.given) == t.key;
            EXPECT_EQ(train.*t.field, given ? c.value : trainDefaults.*t.field) << t.key;
        }
        OverheadCam camera;
        camera.SetParametersFromGameSettings();
        for (const CameraTunable& t : kCameraTunables) EXPECT_EQ(camera.*t.field, cameraDefaults.*t.field) << t.key;
    }
}

// Each key alone, as 0 and as another value: a zero is taken unless a
// formula divides by the value or caps with it.
TEST_P(SettingsGroupDefaultsTest, AGivenKeyIsTakenZeroIncludedWhereZeroIsSafe) {
    const Route route = GetParam();
    const Train trainDefaults;
    const OverheadCam cameraDefaults;
    for (const float value : {0.0f, 7.5f}) {
        for (const TrainTunable& t : kTrainTunables) {
            SCOPED_TRACE(std::string(t.key) + " = " + std::to_string(value) + " via " + RouteName(route));
            Use(std::string(R"({"trainSettings": {")") + t.key + "\": " + std::to_string(value) + "}}", route);
            Train train;
            train.SetParametersFromGameSettings();
            const bool taken = !t.positiveOnly || value > 0.0f;
            EXPECT_EQ(train.*t.field, taken ? value : trainDefaults.*t.field);
        }
        for (const CameraTunable& t : kCameraTunables) {
            SCOPED_TRACE(std::string(t.key) + " = " + std::to_string(value) + " via " + RouteName(route));
            Use(std::string(R"({"cameraSettings": {")") + t.key + "\": " + std::to_string(value) + "}}", route);
            OverheadCam camera;
            camera.SetParametersFromGameSettings();
            const bool taken = !t.positiveOnly || value > 0.0f;
            EXPECT_EQ(camera.*t.field, taken ? value : cameraDefaults.*t.field);
        }
    }
}

// The frictions come through the context's level: without a level override it answers
// from the group, and a key the group lacks keeps the train's friction.
TEST_P(SettingsGroupDefaultsTest, FrictionsTheGroupLacksKeepTheTrainsOwn) {
    const Route route = GetParam();
    TrainLevel& level = GameContext::Defaults().GetLevel();
    const Train defaults;

    Use(R"({"trainSettings": {"derailingActive": true}})", route);
    EXPECT_TRUE(std::isnan(level.GetTrainFriction()));
    EXPECT_TRUE(std::isnan(level.GetTrainStaticFriction()));
    Train lacking;
    lacking.SetParametersFromGameSettings();
    EXPECT_EQ(lacking.m_friction, defaults.m_friction);
    EXPECT_EQ(lacking.m_minFriction, defaults.m_minFriction);

    Use(R"({"trainSettings": {"friction": 0, "staticFriction": 1.5}})", route);
    Train given;
    given.SetParametersFromGameSettings();
    EXPECT_EQ(given.m_friction, 0.0f);
    EXPECT_EQ(given.m_minFriction, 1.5f);
}

// The fault as a player sees it: under a group sent with the derail switch
// only, the tank still empties at the train's own rate.
TEST_P(SettingsGroupDefaultsTest, ATrainUnderAGroupWithTheSwitchOnlyBurnsItsFuel) {
    Use(R"({"trainSettings": {"derailingActive": true}})", GetParam());
    TrainWorld world(TrackShape::Straight(2000.0f));
    Train& train = world.Spawn();
    GameplayEvents::SendGameStartedEvent();
    world.Hold();
    world.engine.StepSeconds(2.0f);
    EXPECT_NEAR(train.GetFuel(), 100.0f - 2.0f * 25.0f, 1.0f);
    EXPECT_GT(train.GetSpeed(), 0.0f);
    EXPECT_EQ(train.GetTrainState(), Train::TrainState::DRIVING);
}

INSTANTIATE_TEST_SUITE_P(Routes, SettingsGroupDefaultsTest, ::testing::Values(Route::Answer, Route::CacheFile),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return std::string(info.param == Route::Answer ? "Answer" : "CacheFile");
                         });

}  // namespace
