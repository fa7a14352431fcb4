// Plays levels with the built program's autopilot through the real start-up,
// screens and results, and checks what a restart on the same data folder
// carries over; once more against the local back-end peer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "game/level/GameManager.h"
#include "game/savedata/GameBuckets.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestStorage.h"

namespace {

// Enough frames for a few short levels; a bound so a stuck run ends.
constexpr const char* FRAME_BOUND = "15000";

struct LevelLine {
    int level = 0;
    bool won = false;
    std::string why;
    int64_t coinsPaid = 0;
    std::string reward;
    int travelledPercent = 0;
    int64_t bank = 0;
};

// "level 3: won (reached the station), coins paid 120, reward collect, track travelled 100%, fuel left 93%,
// bank 220"
std::optional<LevelLine> ParseLevelLine(const std::string& text) {
    LevelLine line;
    char result[8] = {};
    int consumed = 0;
    if (std::sscanf(text.c_str(), "level %d: %7s (%n", &line.level, result, &consumed) != 2 || consumed == 0) {
        return std::nullopt;
    }
    const std::size_t close = text.find(')', static_cast<std::size_t>(consumed));
    if (close == std::string::npos) return std::nullopt;
    line.won = std::string(result) == "won";
    line.why = text.substr(static_cast<std::size_t>(consumed), close - static_cast<std::size_t>(consumed));
    long long paid = 0;
    long long bank = 0;
    int fuel = 0;
    const std::size_t reward = text.find(", reward ", close);
    const std::size_t track = text.find(", track travelled ", close);
    if (reward == std::string::npos || track == std::string::npos || track < reward) return std::nullopt;
    line.reward = text.substr(reward + 9, track - reward - 9);
    if (std::sscanf(text.c_str() + close + 1, ", coins paid %lld", &paid) != 1) return std::nullopt;
    if (std::sscanf(text.c_str() + track, ", track travelled %d%%, fuel left %d%%, bank %lld", &line.travelledPercent,
                    &fuel, &bank) != 3) {
        return std::nullopt;
    }
    line.coinsPaid = paid;
    line.bank = bank;
    return line;
}

// "... Autopilot buys Upgrades.Fuel level 2 for 100 coins, bank 0"
struct Purchase {
    std::string type;
    int shownLevel = 0;
    int64_t spent = 0;
    // The level lines written before it.
    std::size_t afterLevels = 0;
};

std::optional<Purchase> ParsePurchase(const std::string& text) {
    const std::size_t at = text.find("Autopilot buys ");
    if (at == std::string::npos) return std::nullopt;
    char type[64] = {};
    Purchase purchase;
    long long spent = 0;
    if (std::sscanf(text.c_str() + at, "Autopilot buys %63s level %d for %lld coins", type, &purchase.shownLevel,
                    &spent) != 3) {
        return std::nullopt;
    }
    purchase.type = type;
    purchase.spent = spent;
    return purchase;
}

struct RunOutput {
    std::vector<LevelLine> levels;
    std::vector<Purchase> purchases;

    int64_t SpentBefore(std::size_t level) const {
        int64_t spent = 0;
        for (const Purchase& purchase : purchases) {
            if (purchase.afterLevels == level) spent += purchase.spent;
        }
        return spent;
    }
};

RunOutput ParseRun(const std::string& output) {
    RunOutput run;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        if (auto line = ParseLevelLine(text)) {
            run.levels.push_back(*line);
        } else if (auto purchase = ParsePurchase(text)) {
            purchase->afterLevels = run.levels.size();
            run.purchases.push_back(*purchase);
        }
    }
    return run;
}

// The game's buckets, as the program's save interface hands them over.
class GameBuckets : public TBCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<TBCore::SaveData::BucketBase>>& bucketsToAdd) override {
        bucketsToAdd.push_back(std::make_unique<BucketGameplaySubmodule>());
        bucketsToAdd.push_back(std::make_unique<BucketGameplay>());
        bucketsToAdd.push_back(std::make_unique<BucketUpgrades>());
    }
};

const std::vector<std::string> UPGRADES{ProjectUpgrades::POWER, ProjectUpgrades::FUEL,
                                        ProjectUpgrades::OFFLINE_EARNINGS};

// The 0-based levels a run's purchases lead to from these, each purchase
// checked to show the level after the one before it; every upgrade named.
std::map<std::string, int> LevelsAfter(const RunOutput& run, std::map<std::string, int> levels) {
    for (const std::string& type : UPGRADES) levels.try_emplace(type, 0);
    for (const Purchase& purchase : run.purchases) {
        const int level = ++levels[purchase.type];
        EXPECT_EQ(purchase.shownLevel, level + 1) << purchase.type << " shown from 1";
    }
    return levels;
}

// What a run left in the data folder.
struct Saved {
    int levelIndex = -1;
    int64_t bank = 0;
    std::map<std::string, int> upgradeLevels;
    int boots = 0;
    int plays = 0;
    int keys = 0;
    int visits = 0;
    float progress = 0.0f;  // toward the first cosmetic after the default one
};

constexpr const char* FIRST_PRIZE_COSMETIC = "train_crimson";

class AutopilotEndToEnd : public ::testing::Test {
protected:
    // Runs the autopilot for `levels` levels and answers what it wrote.
    RunOutput Play(int levels, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--autopilot", "--levels", std::to_string(levels), "--frames", FRAME_BOUND,
                                           "--data-dir", m_dataRoot.Path()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const pid_t pid = apptest::Launch(arguments, OutputFile());
        EXPECT_GT(pid, 0) << "cannot start " << apptest::ProgramPath();
        if (pid <= 0) return {};
        EXPECT_EQ(apptest::WaitForExit(pid), 0) << apptest::ReadFile(OutputFile());
        m_output = apptest::ReadFile(OutputFile());
        return ParseRun(m_output);
    }

    // Read from the preferences file as the program's save store reads it.
    Saved ReadSaved() const {
        Saved saved;
        EXPECT_TRUE(platform::PlayerPrefs::UseFile(PrefsFile()));
        saved.levelIndex = platform::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, -1);
        GameBuckets buckets;
        TBCore::SaveData::SaveDataManager store;
        store.Initialise(&buckets);
        saved.bank = store.GetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, "", -1);
        for (const std::string& type : UPGRADES) {
            saved.upgradeLevels[type] = store.GetInt(BucketGameplaySubmodule::UPGRADE_MANAGER_UPGRADE, type, 0);
        }
        saved.boots = store.GetInt(TBCore::SaveData::BucketUseStats::BOOT_COUNT, "", 0);
        saved.plays = store.GetInt(TBCore::SaveData::BucketUseStats::TOTAL_NUMBER_OF_PLAYS, "", 0);
        saved.keys = store.GetInt(BucketGameplaySubmodule::PRIZE_BOX_KEYS, "", 0);
        saved.visits = store.GetInt(BucketGameplaySubmodule::VISITS_TO_PRIZE_BOX_SCREEN, "", 0);
        saved.progress = store.GetFloat(BucketGameplaySubmodule::PROGRESS_REWARD_CURRENT_PERCENT, FIRST_PRIZE_COSMETIC, 0.0f);
        return saved;
    }

    // Moves the saved time the player left this far into the past, as if the
    // game had been closed that long.
    void LeaveFor(std::chrono::seconds away) const {
        EXPECT_TRUE(platform::PlayerPrefs::UseFile(PrefsFile()));
        GameBuckets buckets;
        TBCore::SaveData::SaveDataManager store;
        store.Initialise(&buckets);
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        store.SetInt(BucketGameplaySubmodule::WHILE_AWAY_TIME_STAMP, "", static_cast<int>((now - away).count()));
        store.SaveToDisk();
        EXPECT_TRUE(platform::PlayerPrefs::Save());
        EXPECT_TRUE(platform::PlayerPrefs::UseMemory());
    }

    // The lines of the last run's output that start with `prefix`.
    std::vector<std::string> LinesStarting(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::istringstream in(m_output);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(prefix)) lines.push_back(line);
        }
        return lines;
    }

    std::string OutputFile() const { return m_dataRoot.Path() + "/output.txt"; }
    std::string PrefsFile() const { return m_dataRoot.Path() + "/data/playerprefs.sqlite"; }

    testsupport::TempDataRoot m_dataRoot;
    std::string m_output;
};

// Each level's bank is the one before less the upgrades bought in between
// plus the level's pay.
void ExpectBankChain(const RunOutput& run, int64_t bankBefore, const std::string& output) {
    for (std::size_t i = 0; i < run.levels.size(); ++i) {
        const LevelLine& line = run.levels[i];
        EXPECT_EQ(line.bank, bankBefore - run.SpentBefore(i) + line.coinsPaid)
            << "level " << line.level << "\n" << output;
        bankBefore = line.bank;
    }
}

bool BuysAgain(const RunOutput& run, const std::map<std::string, int>& levels) {
    for (const Purchase& purchase : run.purchases) {
        if (levels.at(purchase.type) > 0) return true;
    }
    return false;
}

// The first level's coins buy an upgrade before the second; the restart
// continues at the saved level with the bank, the upgrade levels and the
// statistics of use the first run left.
TEST_F(AutopilotEndToEnd, WinsLevelsBuysUpgradesAndARestartCarriesEverythingOver) {
    const RunOutput first = Play(2);
    ASSERT_EQ(first.levels.size(), 2u) << m_output;
    for (const LevelLine& line : first.levels) {
        EXPECT_TRUE(line.won) << "level " << line.level << ": " << line.why;
        EXPECT_GT(line.coinsPaid, 0) << "level " << line.level;
        EXPECT_EQ(line.travelledPercent, 100) << "level " << line.level;
        // Offline no rewarded video can play, so every level is collected.
        EXPECT_EQ(line.reward, "collect") << "level " << line.level;
    }
    EXPECT_EQ(first.levels.front().level, 1) << m_output;
    EXPECT_GT(first.levels.back().level, first.levels.front().level);
    ASSERT_FALSE(first.purchases.empty()) << m_output;
    ExpectBankChain(first, 0, m_output);
    EXPECT_EQ(LinesStarting("start: "), std::vector<std::string>{"start: new game, offline"}) << m_output;
    EXPECT_EQ(LinesStarting("end: "),
              std::vector<std::string>{"end: 2 levels played (2 won, 0 lost), bank " +
                                       std::to_string(first.levels.back().bank) + ", save in " + PrefsFile()})
        << m_output;

    const Saved afterFirst = ReadSaved();
    EXPECT_GE(afterFirst.levelIndex, first.levels.back().level);
    EXPECT_EQ(afterFirst.bank, first.levels.back().bank);
    EXPECT_EQ(afterFirst.upgradeLevels, LevelsAfter(first, {})) << m_output;
    EXPECT_EQ(afterFirst.boots, 1);
    EXPECT_EQ(afterFirst.plays, static_cast<int>(first.levels.size()));
    // Two wins of 25 each toward the next cosmetic; no key before level 3.
    EXPECT_EQ(afterFirst.progress, 50.0f);
    EXPECT_EQ(afterFirst.keys, 0);

    const RunOutput second = Play(2);
    ASSERT_EQ(second.levels.size(), 2u) << m_output;
    EXPECT_EQ(LinesStarting("start: "),
              std::vector<std::string>{"start: continuing at level " + std::to_string(afterFirst.levelIndex + 1) +
                                       " with bank " + std::to_string(afterFirst.bank) + ", offline"})
        << m_output;
    EXPECT_EQ(second.levels.front().level, afterFirst.levelIndex + 1) << m_output;
    ExpectBankChain(second, afterFirst.bank, m_output);
    // An upgrade bought before the restart is bought again, at the level after
    // its saved one rather than at the first (LevelsAfter checks each).
    EXPECT_TRUE(BuysAgain(second, afterFirst.upgradeLevels)) << m_output;
    const Saved afterSecond = ReadSaved();
    EXPECT_EQ(afterSecond.bank, second.levels.back().bank);
    EXPECT_EQ(afterSecond.upgradeLevels, LevelsAfter(second, afterFirst.upgradeLevels)) << m_output;
    EXPECT_EQ(afterSecond.boots, afterFirst.boots + 1);
    EXPECT_EQ(afterSecond.plays, afterFirst.plays + static_cast<int>(second.levels.size()));
    // Level 3 gives a key; the carried 50 reach 100 at level 4, whose reward
    // the autopilot declines once its video cannot play offline.
    EXPECT_EQ(afterSecond.keys, 1);
    EXPECT_EQ(afterSecond.visits, afterFirst.visits);
    EXPECT_EQ(afterSecond.progress, 0.0f);
    EXPECT_NE(m_output.find("presses NoThanksButton"), std::string::npos) << m_output;
}

// Far past the first levels with no upgrade bought the tank runs dry before
// the station; the train stops where it ran dry, still driving, and the
// autopilot answers the results and writes the loss.
TEST_F(AutopilotEndToEnd, ALevelThatRunsDryIsLostAndTheRunEnds) {
    constexpr int SAVED_LEVEL_INDEX = 7;
    ASSERT_TRUE(platform::PlayerPrefs::UseFile(m_dataRoot.DataFile(platform::PlayerPrefs::FILE_NAME)));
    platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, SAVED_LEVEL_INDEX);
    ASSERT_TRUE(platform::PlayerPrefs::Save());
    ASSERT_TRUE(platform::PlayerPrefs::UseMemory());

    const RunOutput run = Play(2);
    ASSERT_EQ(run.levels.size(), 2u) << m_output;
    for (const LevelLine& line : run.levels) {
        EXPECT_EQ(line.level, SAVED_LEVEL_INDEX + 1) << "a loss replays the level\n" << m_output;
        EXPECT_FALSE(line.won) << m_output;
        EXPECT_EQ(line.why, "ran out of fuel") << m_output;
        EXPECT_LT(line.travelledPercent, 100) << m_output;
    }
    EXPECT_EQ(ReadSaved().levelIndex, SAVED_LEVEL_INDEX);
}

TEST_F(AutopilotEndToEnd, PlaysALevelAgainstTheLocalPeer) {
    testsupport::BackendPeer peer;
    const std::vector<LevelLine> lines = Play(1, {"--backend", peer.BaseUrl()}).levels;
    ASSERT_EQ(lines.size(), 1u) << m_output;
    EXPECT_TRUE(lines.front().won) << lines.front().why;

    bool playerMade = false;
    for (const TBCore::Utils::JsonValue& request : peer.Received()) {
        const TBCore::Utils::JsonValue* endpoint = request.Find("endpoint");
        if (endpoint != nullptr && endpoint->AsString() != nullptr && *endpoint->AsString() == "users") playerMade = true;
    }
    EXPECT_TRUE(playerMade) << "the program never reached the peer";
    const std::vector<std::string> start = LinesStarting("start: ");
    ASSERT_EQ(start.size(), 1u) << m_output;
    EXPECT_TRUE(start.front().starts_with("start: new game, online with " + peer.BaseUrl() + ", player "))
        << start.front();
    EXPECT_TRUE(start.front().ends_with(" created")) << start.front();
}

// The player made on the first start is fetched on the next; a peer that
// restarted has forgotten it and refuses it. Either way the game plays.
TEST_F(AutopilotEndToEnd, ARestartReusesThePlayerAndAPeerThatForgotItRefusesIt) {
    {
        testsupport::BackendPeer peer;
        const std::string online = ", online with " + peer.BaseUrl() + ", player ";
        Play(1, {"--backend", peer.BaseUrl()});
        const std::vector<std::string> start = LinesStarting("start: ");
        ASSERT_EQ(start.size(), 1u) << m_output;
        const std::string prefix = "start: new game" + online;
        ASSERT_TRUE(start.front().starts_with(prefix) && start.front().ends_with(" created")) << start.front();
        const std::string player = start.front().substr(prefix.size(), start.front().size() - prefix.size() - 8);
        EXPECT_FALSE(player.empty()) << start.front();

        const int64_t bank = ReadSaved().bank;
        Play(1, {"--backend", peer.BaseUrl()});
        EXPECT_EQ(LinesStarting("start: "),
                  std::vector<std::string>{"start: continuing at level 2 with bank " + std::to_string(bank) + online +
                                           player + " reused"})
            << m_output;
    }
    testsupport::BackendPeer restarted;
    const int64_t bank = ReadSaved().bank;
    const RunOutput run = Play(1, {"--backend", restarted.BaseUrl()});
    ASSERT_EQ(run.levels.size(), 1u) << m_output;
    EXPECT_EQ(LinesStarting("start: "),
              std::vector<std::string>{"start: continuing at level 3 with bank " + std::to_string(bank) +
                                       ", online with " + restarted.BaseUrl() +
                                       ", player refused (401 Unknown player)"})
        << m_output;
}

// Coins earned while the game was closed are paid by the pop-up the
// autopilot collects, told on their own line between the start and the
// level, and counted into the bank the level starts from.
TEST_F(AutopilotEndToEnd, CoinsEarnedWhileAwayAreToldWhenPaid) {
    const RunOutput first = Play(1);
    ASSERT_EQ(first.levels.size(), 1u) << m_output;
    EXPECT_TRUE(LinesStarting("coins earned while away: ").empty()) << "nothing is earned on a fresh folder";
    LeaveFor(std::chrono::hours(1));

    const RunOutput second = Play(1);
    ASSERT_EQ(second.levels.size(), 1u) << m_output;
    const std::vector<std::string> paid = LinesStarting("coins earned while away: ");
    ASSERT_EQ(paid.size(), 1u) << m_output;
    long long coins = 0;
    long long bank = 0;
    ASSERT_EQ(std::sscanf(paid.front().c_str(), "coins earned while away: %lld, bank %lld", &coins, &bank), 2)
        << paid.front();
    EXPECT_GT(coins, 0);
    EXPECT_EQ(bank, first.levels.back().bank + coins);
    ExpectBankChain(second, bank, m_output);
    EXPECT_LT(m_output.find("start: "), m_output.find("coins earned while away: ")) << m_output;
    EXPECT_LT(m_output.find("coins earned while away: "), m_output.find("level 2: ")) << m_output;
}

}  // namespace
