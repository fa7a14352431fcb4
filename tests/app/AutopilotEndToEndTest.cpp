// Plays levels with the built program's autopilot through the real start-up,
// screens and results, and checks what a restart on the same data folder
// carries over; once more against the local back-end peer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/GameManager.h"
#include "platform/PlayerPrefs.h"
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
    int travelledPercent = 0;
    int64_t bank = 0;
};

// "level 3: won (reached the station), coins paid 120, track travelled 100%, fuel left 93%, bank 220"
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
    if (std::sscanf(text.c_str() + close + 1, ", coins paid %lld, track travelled %d%%, fuel left %d%%, bank %lld", &paid,
                    &line.travelledPercent, &fuel, &bank) != 4) {
        return std::nullopt;
    }
    line.coinsPaid = paid;
    line.bank = bank;
    return line;
}

std::vector<LevelLine> ParseLevelLines(const std::string& output) {
    std::vector<LevelLine> lines;
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        if (auto line = ParseLevelLine(text)) lines.push_back(*line);
    }
    return lines;
}

class AutopilotEndToEnd : public ::testing::Test {
protected:
    // Runs the autopilot for `levels` levels and answers its level lines.
    std::vector<LevelLine> Play(int levels, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--autopilot", "--levels", std::to_string(levels), "--frames", FRAME_BOUND,
                                           "--data-dir", m_dataRoot.Path()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const pid_t pid = apptest::Launch(arguments, OutputFile());
        EXPECT_GT(pid, 0) << "cannot start " << apptest::ProgramPath();
        if (pid <= 0) return {};
        EXPECT_EQ(apptest::WaitForExit(pid), 0) << apptest::ReadFile(OutputFile());
        m_output = apptest::ReadFile(OutputFile());
        return ParseLevelLines(m_output);
    }

    std::string OutputFile() const { return m_dataRoot.Path() + "/output.txt"; }
    std::string PrefsFile() const { return m_dataRoot.Path() + "/data/playerprefs.sqlite"; }

    testsupport::TempDataRoot m_dataRoot;
    std::string m_output;
};

TEST_F(AutopilotEndToEnd, WinsTheFirstLevelsAndARestartContinuesWithTheSameLevelAndBank) {
    const std::vector<LevelLine> first = Play(2);
    ASSERT_EQ(first.size(), 2u) << m_output;
    for (const LevelLine& line : first) {
        EXPECT_TRUE(line.won) << "level " << line.level << ": " << line.why;
        EXPECT_GT(line.coinsPaid, 0) << "level " << line.level;
        EXPECT_EQ(line.travelledPercent, 100) << "level " << line.level;
    }
    EXPECT_EQ(first.front().level, 1) << m_output;
    EXPECT_GT(first.back().level, first.front().level);
    EXPECT_EQ(first.back().bank, first.front().bank + first.back().coinsPaid);

    ASSERT_TRUE(platform::PlayerPrefs::UseFile(PrefsFile()));
    const int savedLevel = platform::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, -1);
    EXPECT_GE(savedLevel, first.back().level);

    const std::vector<LevelLine> second = Play(1);
    ASSERT_EQ(second.size(), 1u) << m_output;
    EXPECT_EQ(second.front().level, savedLevel + 1) << m_output;
    EXPECT_EQ(second.front().bank - second.front().coinsPaid, first.back().bank) << m_output;
}

TEST_F(AutopilotEndToEnd, PlaysALevelAgainstTheLocalPeer) {
    testsupport::BackendPeer peer;
    const std::vector<LevelLine> lines = Play(1, {"--backend", peer.BaseUrl()});
    ASSERT_EQ(lines.size(), 1u) << m_output;
    EXPECT_TRUE(lines.front().won) << lines.front().why;

    bool playerMade = false;
    for (const TBCore::Utils::JsonValue& request : peer.Received()) {
        const TBCore::Utils::JsonValue* endpoint = request.Find("endpoint");
        if (endpoint != nullptr && endpoint->AsString() != nullptr && *endpoint->AsString() == "users") playerMade = true;
    }
    EXPECT_TRUE(playerMade) << "the program never reached the peer";
}

}  // namespace
