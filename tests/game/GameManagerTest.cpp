// The level flow on a small game: the level index, the level scene, the
// train spawned on it, the index saved as the finish is crossed, the delays
// before the results and the next level loaded on continue.
#include <gtest/gtest.h>

#include "game/level/GameManager.h"
#include "game/level/ScenarioManager.h"
#include "game/savedata/GameBuckets.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "core/tamble/Tamble.h"
#include "tests/game/LevelFlowWorld.h"

namespace {

using flowtest::LevelFlowWorld;
using flowtest::MakeLevel;

// The scene manager answers null for a scene that is not loaded, so the lookup doubles as the
// test.
bool SceneLoaded(const char* name) { return platform::SceneManager::GetSceneByName(name) != nullptr; }

// With no saved index the game starts at 0. The two numbers given to MakeLevel scale the train:
// 0.5 halves its fuel and 1.5 raises its power by half, as the checks on GetMaxFuel and GetPower
// show.
TEST(GameManager, FirstLaunchReadsLevelZeroLoadsItsSceneAndSpawnsTheScaledTrain) {
    LevelFlowWorld world;
    world.UseLevels({MakeLevel("T01", 0.5f, 1.5f), MakeLevel("T02")});
    // Guards the premise: an index left in the preferences would make this something other than a
    // first launch.
    ASSERT_FALSE(platform::PlayerPrefs::HasKey(GameManager::LEVEL_KEY));
    GameManager& game = world.StartGame();

    EXPECT_EQ(game.CurrentLevelNum(), 0);
    EXPECT_TRUE(SceneLoaded("T01"));
    // Only the current level's scene is loaded; the next one waits until the player continues.
    EXPECT_FALSE(SceneLoaded("T02"));
    EXPECT_EQ(ScenarioManager::Instance()->GetCurrentScenario()->SceneName(), "T01");
    EXPECT_EQ(world.Services().startScreens, 1);

    Train* train = world.GameTrain();
    ASSERT_NE(train, nullptr);
    // The train must run on the track of the scene just loaded, so the two splines are compared by
    // identity.
    EXPECT_EQ(train->GetSpline(), game.GetLevel()->TrackSpline());
    EXPECT_FLOAT_EQ(train->GetPower(), flowtest::POWER * 1.5f);
    EXPECT_FLOAT_EQ(train->GetMaxFuel(), flowtest::FUEL * 0.5f);
    ASSERT_NE(train->GetCosmetic(), nullptr);
    EXPECT_EQ(train->GetCosmetic()->clientID, "train_red");
    EXPECT_FALSE(game.TrainIsDriving());
    EXPECT_FLOAT_EQ(game.CameraRestAngle(), 12.0f);
}

TEST(GameManager, TheSavedLevelIndexChoosesTheScene) {
    LevelFlowWorld world;
    world.UseLevels({MakeLevel("T01"), MakeLevel("T02"), MakeLevel("T03")});
    // The index has to be stored before StartGame, because the manager reads it as it starts. It
    // counts from 0, so 2 picks the third level.
    platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 2);
    GameManager& game = world.StartGame();
    EXPECT_EQ(game.CurrentLevelNum(), 2);
    EXPECT_TRUE(SceneLoaded("T03"));
    EXPECT_NE(world.GameTrain(), nullptr);
}

TEST(GameManager, AWinSavesTheNextIndexAtTheFinishAndAsksForResultsThreeSecondsLater) {
    LevelFlowWorld world;
    world.UseLevels({MakeLevel("T01"), MakeLevel("T02")});
    GameManager& game = world.StartGame();
    GameplayEvents::SendGameStartedEvent();
    world.Hold();

    // The saved index turning from 0 to 1 is used as the sign that the finish was crossed. The
    // limit of 60 * 60 = 3600 ends the wait if the train never gets there.
    ASSERT_TRUE(world.engine().StepUntil([] { return platform::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0) == 1; },
                                         60 * 60));
    // The clock is read on the step where the save is first seen, and no results have been asked
    // for yet. The win is therefore stored before the closing sequence, and leaving the game
    // during it does not lose the level.
    const float crossed = platform::Time::time();
    EXPECT_TRUE(world.Services().results.empty());
    EXPECT_EQ(game.CurrentLevelNum(), 1);

    ASSERT_TRUE(world.engine().StepUntil([&world] { return !world.Services().results.empty(); }, 60 * 10));
    const auto& shown = world.Services().results.front();
    EXPECT_EQ(shown.status, LevelCompleteStatus::LEVEL_COMPLETE);
    // Both times are taken on whole frames, so the delay is compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(shown.time - crossed, Train::END_OF_RACE_SEQUENCE_DURATION, 0.05f);
    // The unlock flow is given the index after the win: level 0 was played, so it receives 1.
    EXPECT_EQ(world.Services().unlockFlowLevels, std::vector<int>{1});
    EXPECT_EQ(world.Services().interstitials, std::vector<std::string>{"before_results"});
    EXPECT_EQ(game.GetCompleteStatus(), LevelCompleteStatus::LEVEL_COMPLETE);

    // Continuing: the train goes, the next level's scene replaces this one
    // and its train is spawned.
    GameplayEvents::SendGameComplete(LevelCompleteStatus::LEVEL_COMPLETE);
    // The old scene has to go and the new one has to load before a train can be placed on it, so
    // the steps come before the checks.
    world.engine().Step(2);
    EXPECT_FALSE(SceneLoaded("T01"));
    EXPECT_TRUE(SceneLoaded("T02"));
    ASSERT_NE(world.GameTrain(), nullptr);
    EXPECT_FALSE(game.TrainIsDriving());
}

TEST(GameManager, RunningDryFailsKeepsTheIndexAndAsksForResultsTwoSecondsLater) {
    // With an empty tank the run fails as soon as it is started, so the wait for the results can
    // be measured from the start event.
    LevelFlowWorld world(flowtest::Document(/*fuel=*/0.0f));
    world.UseLevels({MakeLevel("T01"), MakeLevel("T02")});
    platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 1);
    GameManager& game = world.StartGame();
    GameplayEvents::SendGameStartedEvent();
    const float started = platform::Time::time();

    ASSERT_TRUE(world.engine().StepUntil([&world] { return !world.Services().results.empty(); }, 60 * 10));
    const auto& shown = world.Services().results.front();
    EXPECT_EQ(shown.status, LevelCompleteStatus::LEVEL_FAIL);
    EXPECT_NEAR(shown.time - started, Train::FAIL_SEQUENCE_DELAY, 0.1f);
    // A failed level skips the unlock flow, and the saved index stays at 1.
    EXPECT_TRUE(world.Services().unlockFlowLevels.empty());
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 1);

    GameplayEvents::SendGameComplete(LevelCompleteStatus::LEVEL_FAIL);
    world.engine().Step(2);
    // Continuing after a failure loads the same level again: index 1 is still T02.
    EXPECT_TRUE(SceneLoaded("T02"));
    EXPECT_EQ(game.CurrentLevelNum(), 1);
}

// Both upgrades are bought while the train waits at the start. Power can be changed on the train
// that is there, while a larger tank brings a new train.
TEST(GameManager, APowerUpgradeAdjustsTheWaitingTrainAndAFuelUpgradeReplacesIt) {
    LevelFlowWorld world;
    world.UseLevels({MakeLevel("T01")});
    world.StartGame();
    Train* first = world.GameTrain();
    ASSERT_NE(first, nullptr);

    TBGameplay::UpgradeManager::Instance()->Upgrade(ProjectUpgrades::POWER, false);
    // The same pointer means the train was kept, and its power rose in place by the 5 of one
    // upgrade.
    EXPECT_EQ(world.GameTrain(), first);
    EXPECT_FLOAT_EQ(first->GetPower(), flowtest::POWER + 5.0f);

    TBGameplay::UpgradeManager::Instance()->Upgrade(ProjectUpgrades::FUEL, false);
    // The replacement is looked up only after a step. From here on, first is just an address to
    // compare with and must not be dereferenced.
    world.engine().Step();
    Train* second = world.GameTrain();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(second->GetMaxFuel(), flowtest::FUEL + 5.0f);
    // The new train starts with a full tank at the raised capacity, not with the old train's
    // amount of fuel.
    EXPECT_FLOAT_EQ(second->GetFuel(), second->GetMaxFuel());
}

// levelBefore is the saved index before the win, so the win being counted is levelBefore + 1. The
// name also becomes part of the test's name, so it may hold only letters, digits and underscores.
struct GiveAwayCase {
    const char* name;
    int unlockEveryLevel;
    int levelBefore;
    bool expectGiven;
};

class GameManagerGiveAway : public ::testing::TestWithParam<GiveAwayCase> {};

// Every unlockEveryLevel wins a train not yet unlocked is given and equipped;
// a count below 1 gives nothing but still advances the index.
TEST_P(GameManagerGiveAway, WinsOnTheCountGiveTheNextTrain) {
    const GiveAwayCase& c = GetParam();
    auto document = flowtest::Document();
    // The settings are completed before the world is built from the document, so the game sees
    // them from its start.
    document->gameplaySettings->giveAwayTrainsEveryXEnabled = true;
    auto& cosmetic = *document->gameplaySettings->cosmeticSettings;
    cosmetic.unlockEveryLevel = c.unlockEveryLevel;
    cosmetic.cosmeticOrder.emplace();
    for (const char* id : {"train_red", "train_blue"}) {
        auto entry = std::make_shared<flowtest::GameSettingsDocument::CosmeticSettings::OrderableClientID>();
        entry->clientID = id;
        // The position is the list's size before the push, which gives train_red 0 and train_blue
        // 1. Red is the train the game starts with, so blue is the next one to give.
        entry->order = static_cast<int32_t>(cosmetic.cosmeticOrder->size());
        cosmetic.cosmeticOrder->push_back(entry);
    }
    LevelFlowWorld world(document);
    auto blue = traintest::TestCosmetic();
    blue->clientID = "train_blue";
    // The settings only list IDs. The cosmetic manager must also own a cosmetic with that ID, and
    // it exists only once the world has been built.
    TBGameplay::CosmeticManager::Instance()->m_cosmetics.push_back(blue);
    world.UseLevels({MakeLevel("T01")});
    platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, c.levelBefore);
    GameManager& game = world.StartGame();

    // Called directly, so the count is tested without driving a train to the finish.
    game.AdvanceToNextLevel();
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), c.levelBefore + 1);
    EXPECT_EQ(TBGameplay::CosmeticManager::Instance()->HasUnlockedCosmetic("train_blue"), c.expectGiven);
    EXPECT_EQ(Tamble::GetBool(BucketGameplay::NEW_TRAIN), c.expectGiven);
}

// With a count of 3, index 2 advances to 3, a multiple of 3, and gives the train; index 3 advances
// to 4 and does not. With -2, index 5 advances to 6, which -2 divides evenly, so only the check
// for a count below 1 keeps the train back.
INSTANTIATE_TEST_SUITE_P(Counts, GameManagerGiveAway,
                         ::testing::Values(GiveAwayCase{"third_win_gives", 3, 2, true},
                                           GiveAwayCase{"other_wins_do_not", 3, 3, false},
                                           GiveAwayCase{"count_zero_gives_nothing", 0, 2, false},
                                           GiveAwayCase{"negative_count_gives_nothing", -2, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameManager, QueriesWithoutATrainAnswerZero) {
    LevelFlowWorld world;
    world.UseLevels({MakeLevel("T01")});
    platform::GameObject& root = platform::GameObject::Create("Game");
    // The object is inactive while the manager is added, so m_loadScenarios can be cleared before
    // the manager starts. Once active it then loads no level and has no train.
    root.SetActive(false);
    auto& game = root.AddComponent<GameManager>();
    game.m_loadScenarios = false;
    root.SetActive(true);
    world.engine().Step();
    EXPECT_EQ(game.GetTrain(), nullptr);
    EXPECT_FALSE(SceneLoaded("T01"));
    // These queries must check for a missing train themselves, since they can be asked before one
    // is spawned.
    EXPECT_EQ(game.FuelTankLevel(), 0.0f);
    EXPECT_FALSE(game.TrainIsDriving());
    EXPECT_EQ(game.TrainDegreeOfDanger(), 0.0f);
}

}  // namespace
