// The game-over report of the screens: a touch on the start screen opens the
// level's typed record, and the results send the named game-over event with
// its thirteen parameters, in order and of their kinds, then fill in and
// close the record. The level in play and the level index are scripted; the
// track, the bank, the upgrades and the cosmetics are real.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "core/utils/json/JSON.h"
#include "game/analytics/ProjectAnalyticsHandler.h"
#include "game/level/ScenarioManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/seasons/SeasonsManager.h"
#include "game/server/Level.h"
#include "game/track/Track.h"
#include "game/train/TrainCosmetic.h"
#include "game/ui/GameScreenManager.h"
#include "game/upgrades/CosmeticButton.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "platform/render/Spline.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/analytics/RecordingProvider.h"
#include "tests/game/ScreensWorld.h"
#include "tests/game/ScriptedAdverts.h"
#include "tests/game/TrainWorld.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/support/NamedEventRecorder.h"

namespace {

using Status = LevelCompleteStatus;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;

// The reports carry this name in lower case, as meadow_04.
constexpr const char* LEVEL_SCENE = "Meadow_04";
// Matched in full against a journal entry's what, to pick the game-over records out of the calls
// the provider received.
constexpr const char* GAME_OVER_RECORD = "log game_over_stats";
// Paid in once during set-up. The tests never collect a level's earnings, so the reports are
// expected to show this same balance at every level end.
constexpr int64_t BANK = 250;

// The level index as the game manager keeps it; the screens read it.
class ScriptedLevel : public TrainLevel {
public:
    // Set by StartLevel and EndLevel, because a win moves the index on between the two.
    int savedIndex = 0;
    int CurrentLevelNum() override { return savedIndex; }
};

// The level in play as the game manager reads the train.
class ScriptedPlay : public platform::Component, public LevelPlay {
public:
    // EndLevel sets these three before it opens the results, which read them for the report.
    float distance = 0.0f;
    bool outOfFuel = false;
    int64_t levelTimeMs = 0;
    float DistanceTrainHasTravelled() const override { return distance; }
    bool TrainIsOutOfFuel() const override { return outOfFuel; }
    int64_t GetLevelTime() override { return levelTimeMs; }
};

// The model path is derived from the ID, so each cosmetic made here differs in both.
std::shared_ptr<TrainCosmetic> Cosmetic(const std::string& id) {
    auto train = std::make_shared<TrainCosmetic>();
    train->clientID = id;
    train->model = "Prefabs/Trains/" + id;
    return train;
}

// Used for failure messages only; a table that cannot be encoded prints as a question mark instead
// of stopping the test.
std::string Encoded(const JsonTable& table) { return JSON::JsonEncode(JsonValue(table)).value_or("?"); }

// Null where the record has no such key.
JsonValue ValueOf(const JsonTable& record, const char* key) {
    // A missing key therefore fails a comparison with a real value without crashing. A missing key
    // and a stored null look alike here, so tests for absence call Find themselves.
    const JsonValue* value = record.Find(key);
    return value != nullptr ? *value : JsonValue();
}

// Set-up leaves a loaded level, a bank balance and an open start screen. A test then alternates
// StartLevel and EndLevel and reads what was sent through GameOvers, for the named events, and
// GameOverRecords, for the typed records.
class GameOverAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings and the scripted adverts are in place before a screen is opened that could
        // read them.
        auto document = std::make_shared<GameSettingsDocument>();
        document->gameOverVideoRewardButton = std::make_shared<GameSettingsDocument::VideoRewardButtonSettings>();
        toolkittest::UseSettings(document);
        screenstest::ScriptedAdsManager::Install();

        auto level = std::make_unique<ScriptedLevel>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. The context
        // owns the level from then on, and m_level serves only to script it.
        m_level = level.get();
        m_world.Context().Provide(std::move(level));
        // This part is a component and belongs to its object, so the context is handed references
        // to it and not ownership.
        m_play = &platform::GameObject::Create("Play").AddComponent<ScriptedPlay>();
        m_world.Context().Provide(*m_play, *m_play);

        // The track has to exist before a level ends, because EndLevel works out the distance from
        // its finish.
        LoadLevelScene();
        auto& cosmetics = platform::GameObject::Create("Cosmetics").AddComponent<TBGameplay::CosmeticManager>();
        cosmetics.m_cosmetics = {Cosmetic("train_classic"), Cosmetic("train_crimson")};
        // The default is worn until a swap, so the reports name train_classic.
        cosmetics.m_defaultCosmetic = cosmetics.m_cosmetics.front();
        TBGameplay::SimpleBank::Instance()->AddMoney(BANK);
        m_world.Engine().Step();
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN);
        m_world.Engine().Step();
    }

    // A straight track whose finish the shares below are taken of.
    void LoadLevelScene() {
        // The function given here builds the scene when it is loaded, not when it is registered.
        // LEVEL_SCENE is a constant, so it can be used inside without a capture.
        platform::SceneManager::RegisterScene(LEVEL_SCENE, [](platform::Scene&) {
            auto& root = platform::GameObject::Create("Level");
            auto& spline = root.AddComponent<platform::Spline>();
            // The spline gets its points before the track is pointed at it, so the track never
            // refers to an empty curve.
            spline.SetControlPoints(traintest::TrackShape::Straight(400.0f).points);
            auto& track = root.AddComponent<Track>();
            track.m_trackSpline.Reset(&spline);
            track.m_endPosition = 60.0f;
        });
        auto level = std::make_shared<GameRequests::Level>();
        // The level's ID is the registered scene's name; that is how loading scenario 0 finds the
        // scene built above.
        level->clientId = LEVEL_SCENE;
        ScenarioManager& scenarios = *ScenarioManager::Instance();
        scenarios.SetLevels(std::make_shared<ScenarioManager::LevelList>(ScenarioManager::LevelList{level}));
        scenarios.LoadScenario(0);
        m_world.Engine().Step(2);
        // A failure here ends only this helper, not SetUp, but it marks the test as failed with
        // the cause.
        ASSERT_NE(Track::Instance(), nullptr);
    }

    // The player touches the start screen with the level at this index.
    void StartLevel(int savedIndex) {
        // The index is set before the start screen opens and is touched, since the record opened
        // by the touch keeps the index of that moment.
        m_level->savedIndex = savedIndex;
        // Replacing the top screen removes the previous level's results, so several levels can be
        // played in one test without the stack growing. On the first call it replaces the start
        // screen from SetUp.
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN);
        m_world.Engine().Step();
        // The tap lands in the middle of the canvas, since the start screen takes a touch on its
        // own area and not on a named button.
        testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(m_world.Canvas()));
        m_world.Engine().Step();
    }

    // The level ends as the game manager ends it: the results replace the top.
    LevelCompleteScreen& EndLevel(Status status, int savedIndex, float share, bool outOfFuel, int64_t timeMs) {
        // For a win the caller passes the index already moved on, as the game has saved it by the
        // time the results open.
        m_level->savedIndex = savedIndex;
        // A share of 1 is exactly the finish, and a larger one lies beyond it.
        m_play->distance = share * Track::Instance()->FinishPos();
        m_play->outOfFuel = outOfFuel;
        m_play->levelTimeMs = timeMs;
        m_world.Context().GetScreens().ShowLevelCompleteScreen(status);
        auto* results = dynamic_cast<LevelCompleteScreen*>(screenstest::ScreensWorld::Screens().GetCurrentScreen());
        // A function that returns a reference cannot use gtest's fatal ASSERT macros, which need a
        // void return, so the type is checked with EXPECT.
        EXPECT_NE(results, nullptr);
        m_world.Engine().Step();
        return *results;
    }

    // The records the schema hub handed over, as read when sent.
    std::vector<JsonTable> GameOverRecords() const {
        std::vector<JsonTable> records;
        for (const analyticstest::Call& call : m_journal.calls) {
            // The journal holds the provider's other calls too. Those that match are copied in the
            // order they were made, so the last one belongs to the latest level end.
            if (call.what == GAME_OVER_RECORD) records.push_back(call.record);
        }
        return records;
    }

    screenstest::ScreensWorld m_world;
    // Members are built from top to bottom and destroyed in reverse. The recording provider made
    // below writes into this journal by reference, so the journal must stay declared before
    // m_schemas.
    analyticstest::Journal m_journal;
    // The lambda is called on the spot, so the provider is registered before m_events receives the
    // manager.
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> m_schemas = [this] {
        auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        schemas->RegisterProvider(std::make_unique<analyticstest::RecordingProvider>(m_journal, "stream"));
        return schemas;
    }();
    // Built from the finished m_schemas, so it must stay below it in the class.
    testsupport::NamedEventRecorder m_events{m_schemas};
    // The game's named game-over events, as the hub passed them on.
    std::vector<JsonTable> GameOvers() const { return m_events.ParametersOf(ProjectAnalyticsHandler::Event::GAME_OVER); }
    // Neither pointer owns its target: the context holds the level and the scene object holds the
    // play.
    ScriptedLevel* m_level = nullptr;
    ScriptedPlay* m_play = nullptr;
};

TEST_F(GameOverAnalyticsTest, EachLevelEndReportsItsOutcomeAndClosesTheRecordOpenedAtItsStart) {
    struct Case {
        const char* name;
        Status status;
        // The two indexes are equal after a loss; after a win the second is one higher.
        int indexAtStart;
        int indexAtResults;
        float share;
        bool outOfFuel;
        int64_t timeMs;
        const char* expectStatus;
        int expectLevelNumber;
        float expectPercent;
        const char* expectOutcome;
    };
    // The first case shows the rounding: 0.379 of the way is 37.9 %, reported as 37, and 41,999 ms
    // becomes 41 s. In the last, 1.08 is held at 100 in the event but stays 1.08 in the record,
    // and 999 ms becomes 0 s. The failures differ only in status: an empty tank gives no_fuel,
    // other losses derailed.
    const Case cases[] = {
        {"a derailment at 37.9 %", Status::LEVEL_FAIL, 3, 3, 0.379f, false, 41'999, "derailed", 3, 37.0f, "failed"},
        {"dry, with the fuel at exactly 0", Status::LEVEL_FAIL, 3, 3, 0.62f, true, 60'000, "no_fuel", 3, 62.0f,
         "failed"},
        {"a win of the level with index 4", Status::LEVEL_COMPLETE, 4, 5, 1.0f, false, 83'456, "complete", 4, 100.0f,
         "success"},
        {"past the finish: the event clamps, the record does not", Status::LEVEL_COMPLETE, 0, 1, 1.08f, false, 999,
         "complete", 0, 100.0f, "success"},
    };
    // Distinct levels, so each upgrade is seen under its own name.
    auto& upgrades = *TBGameplay::UpgradeManager::Instance();
    // One power and two fuel upgrades leave the levels at 1, 2 and 0 for offline, so two mixed-up
    // parameters would show.
    upgrades.Upgrade(ProjectUpgrades::POWER, false);
    upgrades.Upgrade(ProjectUpgrades::FUEL, false);
    upgrades.Upgrade(ProjectUpgrades::FUEL, false);
    // Reports pile up over the cases, so each pass checks that the total grew by exactly one.
    size_t reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(c.indexAtStart);
        // Starting a level opens a record but must not send it, so the count is still that of the
        // earlier cases.
        ASSERT_EQ(GameOverRecords().size(), reported) << "the record is sent only at the results";
        const LevelCompleteScreen& results = EndLevel(c.status, c.indexAtResults, c.share, c.outOfFuel, c.timeMs);
        ++reported;

        ASSERT_EQ(GameOvers().size(), reported);
        JsonTable expected;
        expected.Set("offline_level", JsonValue(0));
        expected.Set("power_level", JsonValue(1));
        expected.Set("fuel_level", JsonValue(2));
        expected.Set("level_id", JsonValue("meadow_04"));
        // The level number is the one just played. After the win with index 4 the saved index
        // reads 5, so the report has to step back by one; after a loss it is used as it stands.
        expected.Set("level_number", JsonValue(c.expectLevelNumber));
        expected.Set("status", JsonValue(c.expectStatus));
        expected.Set("theme_id", JsonValue(""));
        expected.Set("percentage_complete", JsonValue(c.expectPercent));
        // Whole seconds by integer division, so 83,456 ms gives 83 and the rest is dropped.
        expected.Set("time", JsonValue(c.timeMs / 1000));
        expected.Set("cosmetic_id", JsonValue("train_classic"));
        // Taken from the results screen, so the report must agree with what the player is shown
        // whatever the earnings formula gives.
        expected.Set("currency_earned", JsonValue(results.GetMoneyEarnt()));
        // The balance is the one before this level's earnings are collected, so it does not
        // include currency_earned.
        expected.Set("currency_balance", JsonValue(BANK));
        expected.Set("cosmetic_changed", JsonValue(false));
        const JsonTable sent = GameOvers().back();
        // Comparing whole tables also catches a parameter that is missing or extra. EXPECT_TRUE is
        // used with both tables written out as JSON, so a failure shows them side by side.
        EXPECT_TRUE(sent == expected) << Encoded(sent) << "\nexpected " << Encoded(expected);

        const std::vector<JsonTable> records = GameOverRecords();
        ASSERT_EQ(records.size(), reported);
        const JsonTable& record = records.back();
        EXPECT_EQ(ValueOf(record, "game_level_id"), JsonValue("meadow_04"));
        // Unlike the event, the record needs no step back after a win, as it took its index when
        // the level started.
        EXPECT_EQ(ValueOf(record, "game_level_value"), JsonValue(c.indexAtStart)) << "the index the level started at";
        EXPECT_EQ(ValueOf(record, "game_stage_value"), JsonValue(0));
        EXPECT_EQ(ValueOf(record, "game_stage_outcome"), JsonValue(c.expectOutcome));
        EXPECT_EQ(ValueOf(record, "game_stage_env_object_id"), JsonValue(""));
        EXPECT_EQ(ValueOf(record, "game_stage_player_object_id"), JsonValue("train_classic"));
        EXPECT_EQ(ValueOf(record, "game_stage_duration"), JsonValue(c.timeMs / 1000));
        const JsonValue* progress = record.Find("game_stage_progression");
        ASSERT_NE(progress, nullptr);
        // The type is checked before the value is read as a float, since the next line
        // dereferences what AsFloat returns.
        ASSERT_TRUE(progress->IsFloat());
        // The share went through a multiplication by the finish position and a division back, so
        // it may differ in its last digits. It is a fraction, not the event's percentage.
        EXPECT_NEAR(*progress->AsFloat(), c.share, 1e-5f);
    }
}

TEST_F(GameOverAnalyticsTest, ResultsWithNoRecordOpenCloseAFreshOneWithoutTheLevel) {
    // As after a restart of the app mid-level: no touch on the start screen.
    EndLevel(Status::LEVEL_FAIL, 2, 0.5f, false, 12'000);
    const std::vector<JsonTable> records = GameOverRecords();
    ASSERT_EQ(records.size(), 1u);
    // The level's fields are filled in when a record is opened by the touch, so here the keys must
    // be absent altogether; Find tells that apart from a null value.
    EXPECT_EQ(records[0].Find("game_level_id"), nullptr);
    EXPECT_EQ(records[0].Find("game_level_value"), nullptr);
    EXPECT_EQ(ValueOf(records[0], "game_stage_outcome"), JsonValue("failed"));
    ASSERT_EQ(GameOvers().size(), 1u);
    // The named event does not depend on the record: it takes its level number from the current
    // index, here 2 after a loss.
    EXPECT_EQ(ValueOf(GameOvers()[0], "level_number"), JsonValue(2));
}

TEST_F(GameOverAnalyticsTest, ASwapIsReportedAtTheNextGameOverOnly) {
    auto* cosmetics = TBGameplay::CosmeticManager::Instance();
    // A second unlocked cosmetic gives the swap something to change to; until then only the
    // default is worn.
    cosmetics->UnlockItemWithClientID("train_crimson", false);
    auto& button = platform::GameObject::Create("CosmeticButton").AddComponent<CosmeticButton>();
    // The step lets the new component start before its handler is called.
    m_world.Engine().Step();
    // The swap comes before the first level starts, so it has to be remembered through a whole
    // level until the next report.
    button.OnSwapPressed();

    StartLevel(1);
    EndLevel(Status::LEVEL_FAIL, 1, 0.2f, false, 5'000);
    StartLevel(1);
    EndLevel(Status::LEVEL_FAIL, 1, 0.3f, false, 5'000);

    ASSERT_EQ(GameOvers().size(), 2u);
    // Sending a report clears the mark: the first game over says true, the second false. The train
    // itself stays changed, so the second still names train_crimson.
    EXPECT_EQ(ValueOf(GameOvers()[0], "cosmetic_changed"), JsonValue(true));
    EXPECT_EQ(ValueOf(GameOvers()[1], "cosmetic_changed"), JsonValue(false)) << "no swap between the two";
    EXPECT_EQ(ValueOf(GameOvers()[1], "cosmetic_id"), JsonValue("train_crimson"));
}

}  // namespace

namespace {

// The theme is the season of the level just played, after a win (whose
// saved index has moved on) as after a loss.
TEST_F(GameOverAnalyticsTest, TheThemeIsTheSeasonOfTheLevelJustPlayed) {
    auto& seasons = platform::GameObject::Create("Seasons").AddComponent<SeasonsManager>();
    // The list is read by level index: entry 2 is reported as autumn and entry 3 as winter, so
    // neighbouring levels have different themes.
    seasons.SetList(std::vector<int>{0, 1, 2, 3});
    StartLevel(2);
    // Both level ends see the saved index 3. After the win the level played is 3 - 1 = 2, autumn;
    // after the loss it is 3, winter. The index alone cannot decide the season, so the outcome has
    // to be taken into account.
    EndLevel(Status::LEVEL_COMPLETE, 3, 1.0f, false, 1'000);
    StartLevel(3);
    EndLevel(Status::LEVEL_FAIL, 3, 0.5f, false, 1'000);
    const std::vector<JsonTable> events = GameOvers();
    const std::vector<JsonTable> records = GameOverRecords();
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ValueOf(events[0], "theme_id"), JsonValue("autumn"));
    // The record must name the same season as the event, so the two reports of one level end
    // cannot disagree.
    EXPECT_EQ(ValueOf(records[0], "game_stage_env_object_id"), JsonValue("autumn"));
    EXPECT_EQ(ValueOf(events[1], "theme_id"), JsonValue("winter"));
    EXPECT_EQ(ValueOf(records[1], "game_stage_env_object_id"), JsonValue("winter"));
}

}  // namespace
