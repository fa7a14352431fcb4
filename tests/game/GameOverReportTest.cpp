// The game-over report on the real road: the game brought up by the real
// start-up from the shipped content, a level started by a touch and driven
// by the held pointer until it is lost, and the results reporting it: one
// named game-over event with the level's readings, and the typed record the
// start screen opened, closed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/ui/ScreenManager.h"
#include "game/analytics/ProjectAnalyticsHandler.h"
#include "game/level/GameManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/track/Track.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/device/Reachability.h"
#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectables.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "tests/analytics/RecordingProvider.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/game/BootedGame.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// Far past the first levels and with no upgrade bought: held flat out the
// train runs dry or derails.
constexpr int LEVEL_INDEX = 7;
constexpr const char* LEVEL_ID = "l08";
constexpr int FRAMES_TO_END_A_LEVEL = 20000;

using gametest::CloseWhatCoversTheGame;

JsonValue ValueOf(const JsonTable& table, const char* key) {
    const JsonValue* value = table.Find(key);
    return value != nullptr ? *value : JsonValue();
}

std::vector<std::string> KeysOf(const JsonTable& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.push_back(key);
    return keys;
}

TEST(GameOverReport, ALostLevelIsReportedOnceWithItsReadingsAndClosesTheRecordOpenedAtItsStart) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    // The hubs the game reports to, published before start-up publishes its own.
    analyticstest::Journal journal;
    auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
    schemas->RegisterProvider(std::make_unique<analyticstest::RecordingProvider>(journal, "stream"));
    testsupport::NamedEventRecorder named(schemas);
    const auto gameOvers = [&named] { return named.ParametersOf(ProjectAnalyticsHandler::Event::GAME_OVER); };
    const auto gameOverRecords = [&journal] {
        std::vector<JsonTable> records;
        for (const analyticstest::Call& call : journal.calls) {
            if (call.what == "log game_over_stats") records.push_back(call.record);
        }
        return records;
    };

    GameManager* game = gametest::BootOfflineAtLevel(engine, LEVEL_INDEX);
    ASSERT_NE(game, nullptr);
    auto& screens = *TBUserInterface::ScreenManager::Instance();

    const platform::Vector2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f};
    bool levelEnded = false;
    // Read as the level ends: with no interstitial to show, the results may
    // follow within the same frame.
    bool noGameOverAtTheEnd = false;
    bool recordOpenAtTheEnd = false;
    auto ending = GameplayEvents::LevelComplete.Subscribe([&] {
        levelEnded = true;
        noGameOverAtTheEnd = gameOvers().empty();
        recordOpenAtTheEnd = gameOverRecords().empty();
    });
    const int64_t bankBefore = TBGameplay::SimpleBank::Instance()->Money();
    platform::Input::SimulatePointerDown(0, centre);
    ASSERT_TRUE(engine.StepUntil([&levelEnded] { return levelEnded; }, FRAMES_TO_END_A_LEVEL))
        << "the level never ended";
    platform::Input::SimulatePointerUp(0, centre);
    EXPECT_TRUE(noGameOverAtTheEnd);
    EXPECT_TRUE(recordOpenAtTheEnd) << "the record stays open during the level";

    // The train's readings are taken in the frame the results show, as the
    // results took them.
    LevelCompleteScreen* results = nullptr;
    bool outOfFuel = false;
    float share = 0.0f;
    const bool shown = engine.StepUntil(
        [&] {
            results = dynamic_cast<LevelCompleteScreen*>(screens.GetCurrentScreen());
            if (results != nullptr) {
                outOfFuel = game->TrainIsOutOfFuel();
                share = game->DistanceTrainHasTravelled() / Track::Instance()->FinishPos();
                return true;
            }
            if (platform::Time::frameCount() % 30 == 0) CloseWhatCoversTheGame();
            return false;
        },
        FRAMES_TO_END_A_LEVEL);
    ASSERT_TRUE(shown) << "the results never showed";
    engine.Step(10);

    ASSERT_EQ(gameOvers().size(), 1u);
    const JsonTable event = gameOvers()[0];
    EXPECT_EQ(KeysOf(event),
              (std::vector<std::string>{"offline_level", "power_level", "fuel_level", "level_id", "level_number",
                                        "status", "theme_id", "percentage_complete", "time", "cosmetic_id",
                                        "currency_earned", "currency_balance", "cosmetic_changed"}));
    EXPECT_EQ(ValueOf(event, "offline_level"), JsonValue(0));
    EXPECT_EQ(ValueOf(event, "power_level"), JsonValue(0));
    EXPECT_EQ(ValueOf(event, "fuel_level"), JsonValue(0));
    EXPECT_EQ(ValueOf(event, "level_id"), JsonValue(LEVEL_ID));
    EXPECT_EQ(ValueOf(event, "level_number"), JsonValue(LEVEL_INDEX));
    EXPECT_EQ(ValueOf(event, "status"), JsonValue(outOfFuel ? "no_fuel" : "derailed"));
    // The season of the level lost: index 7 of the order [1, 2, 3, 0] is spring.
    EXPECT_EQ(ValueOf(event, "theme_id"), JsonValue("spring"));
    EXPECT_EQ(ValueOf(event, "percentage_complete"),
              JsonValue(std::clamp(std::floor(share * 100.0f), 0.0f, 100.0f)));
    const JsonValue seconds = ValueOf(event, "time");
    ASSERT_TRUE(seconds.IsInt64());
    EXPECT_GT(*seconds.AsInt64(), 0) << "the level was driven for some seconds";
    const std::string equipped = TBGameplay::CosmeticManager::Instance()->GetClientIDOfCurrentCosmetic();
    EXPECT_FALSE(equipped.empty());
    EXPECT_EQ(ValueOf(event, "cosmetic_id"), JsonValue(equipped));
    EXPECT_EQ(ValueOf(event, "currency_earned"), JsonValue(results->GetMoneyEarnt()));
    EXPECT_EQ(ValueOf(event, "currency_balance"), JsonValue(bankBefore));
    EXPECT_EQ(ValueOf(event, "cosmetic_changed"), JsonValue(false));

    const std::vector<JsonTable> records = gameOverRecords();
    ASSERT_EQ(records.size(), 1u);
    const JsonTable& record = records[0];
    EXPECT_EQ(ValueOf(record, "game_level_id"), JsonValue(LEVEL_ID)) << "opened when the level started";
    EXPECT_EQ(ValueOf(record, "game_level_value"), JsonValue(LEVEL_INDEX));
    EXPECT_EQ(ValueOf(record, "game_stage_value"), JsonValue(0));
    EXPECT_EQ(ValueOf(record, "game_stage_outcome"), JsonValue("failed"));
    EXPECT_EQ(ValueOf(record, "game_stage_env_object_id"), JsonValue("spring"));
    EXPECT_EQ(ValueOf(record, "game_stage_player_object_id"), JsonValue(equipped));
    EXPECT_EQ(ValueOf(record, "game_stage_duration"), seconds);
    const JsonValue progress = ValueOf(record, "game_stage_progression");
    ASSERT_TRUE(progress.IsFloat());
    EXPECT_NEAR(*progress.AsFloat(), share, 1e-6f);

}

}  // namespace
