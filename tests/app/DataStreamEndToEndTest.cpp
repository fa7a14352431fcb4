// Analytics against the local peer with the built program: a run offline
// parks its stream records in the save and its named events in pages, a
// later run online on the same data folder delivers them with its own, and
// the peer keeps each stream record once however often it is re-sent.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "analytics/schemas/GameOverStatsSchema.h"
#include "analytics/schemas/SessionSchema.h"
#include "server/requests/ServerAnalytics.h"
#include "core/utils/json/JsonSerializer.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

constexpr const char* FRAME_BOUND = "15000";

int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string TextOf(const JsonValue& record, const char* key) {
    const JsonValue* value = record.Find(key);
    return value != nullptr && value->IsString() ? value->AsString()->str() : std::string();
}

class DataStreamEndToEnd : public ::testing::Test {
protected:
    DataStreamEndToEnd() {
        std::filesystem::copy(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data", PeerFolder(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(PeerFolder() + "/stream-records.jsonl");
        std::filesystem::create_directories(GameFolder());
    }

    // The program's output.
    std::string Play(int levels, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--autopilot", "--levels", std::to_string(levels), "--frames", FRAME_BOUND,
                                           "--data-dir", GameFolder()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const std::string output = m_root.Path() + "/output.txt";
        const pid_t pid = apptest::Launch(arguments, output);
        EXPECT_GT(pid, 0) << "cannot start " << apptest::ProgramPath();
        if (pid <= 0) return {};
        EXPECT_EQ(apptest::WaitForExit(pid), 0) << apptest::ReadFile(output);
        return apptest::ReadFile(output);
    }

    // The records the peer keeps, one JSON object a line.
    std::vector<std::string> StoredLines() const {
        std::ifstream in(PeerFolder() + "/stream-records.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string PeerFolder() const { return m_root.Path() + "/peer"; }
    std::string GameFolder() const { return m_root.Path() + "/game"; }

    testsupport::TempDataRoot m_root;
};

// The online run's closing post may or may not reach the peer before the
// program ends; its records stay parked until it is answered, so the run
// after it delivers them in any case.
TEST_F(DataStreamEndToEnd, AnOfflineRunsRecordsReachThePeerOnceWithTheOnlineRunsOwn) {
    testsupport::BackendPeer peer(PeerFolder());
    Play(2);
    EXPECT_TRUE(StoredLines().empty());
    const int64_t offlineEnded = NowMillis();
    Play(2, {"--backend", peer.BaseUrl()});
    const int64_t onlineEnded = NowMillis();
    Play(2, {"--backend", peer.BaseUrl()});

    const std::vector<std::string> lines = StoredLines();
    ASSERT_FALSE(lines.empty()) << "the peer kept no record";
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << "a record is kept twice";
    int offlineSessions = 0;
    int onlineSessions = 0;
    int offlineRecords = 0;
    std::set<std::string> players;
    for (const std::string& line : lines) {
        const JsonValue record = JsonSerializer::JsonDecode(line);
        const JsonValue* created = record.Find("event_info_created");
        ASSERT_NE(created, nullptr) << line;
        const int64_t at = created->ToInt64().value_or(0);
        players.insert(TextOf(record, "game_player_id"));
        offlineRecords += at < offlineEnded ? 1 : 0;
        if (TextOf(record, "event_info_type") != TBAnalytics::Analytics::SessionSchema::EVENT_NAME) continue;
        EXPECT_EQ(TextOf(record, "app_action_context"), "ENDED") << line;
        offlineSessions += at < offlineEnded ? 1 : 0;
        onlineSessions += at >= offlineEnded && at < onlineEnded ? 1 : 0;
    }
    EXPECT_EQ(offlineSessions, 1);
    EXPECT_EQ(onlineSessions, 1);
    // The session and one coin record per level at least.
    EXPECT_GE(offlineRecords, 3);
    // Records of the offline run, made before the player existed, carry the
    // player the online run made.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_FALSE(players.begin()->empty());
}

struct PlayedLevel {
    bool won = false;
    int percent = 0;  // of the track travelled, as the level line rounds it
};

// Level number -> outcome, from the lines "level N: won (...), ..., track
// travelled P%, ...".
std::map<int, PlayedLevel> PlayedLevels(const std::string& output) {
    std::map<int, PlayedLevel> levels;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        char outcome[8] = {};
        if (std::sscanf(line.c_str(), "level %d: %7s", &number, outcome) != 2) continue;
        const size_t travelled = line.find("track travelled ");
        if (travelled == std::string::npos) continue;
        levels[number] = PlayedLevel{std::string(outcome) == "won", std::atoi(line.c_str() + travelled + 16)};
    }
    return levels;
}

// Every level played offline and online reaches the peer twice: as the named
// game-over event of the back-end provider's uploads, and as one typed
// game-over record of the data stream, both with the level's number, status
// and share of the track.
TEST_F(DataStreamEndToEnd, EveryLevelsGameOverReachesThePeerAsANamedEventAndOneStreamRecord) {
    testsupport::BackendPeer peer(PeerFolder());
    std::map<int, PlayedLevel> played = PlayedLevels(Play(2));
    const std::string onlineOutput = Play(2, {"--backend", peer.BaseUrl()});
    const std::map<int, PlayedLevel> online = PlayedLevels(onlineOutput);
    // Online, the results' double or triple plays through a simulated video.
    EXPECT_TRUE(onlineOutput.find(", reward double,") != std::string::npos ||
                onlineOutput.find(", reward triple,") != std::string::npos)
        << onlineOutput;
    played.insert(online.begin(), online.end());
    // A last run delivers what the online run's quit left parked or queued.
    Play(1, {"--backend", peer.BaseUrl()});
    ASSERT_EQ(played.size(), 4u);

    // Uploads are delivered at least once: a quit's upload may be answered
    // after the back-end client saved it, and is then sent again by the next
    // run. A record is told apart by its order and time of making.
    std::map<int, JsonValue> namedEvents;
    std::map<int, std::set<std::string>> namedEventRecords;
    for (const JsonValue& entry : peer.Received()) {
        const JsonValue* endpoint = entry.Find("endpoint");
        if (endpoint == nullptr || !endpoint->IsString() ||
            *endpoint->AsString() != TBServer::Requests::ServerAnalytics::ENDPOINT) {
            continue;
        }
        const JsonValue* events = entry.Find("args") != nullptr ? entry.Find("args")->Find("events") : nullptr;
        ASSERT_NE(events, nullptr);
        ASSERT_NE(events->AsList(), nullptr);
        for (const JsonValue& event : *events->AsList()) {
            if (TextOf(event, "event_type") != "durnvale_game_over_stats") continue;
            const JsonValue* parameters = event.Find("parameters");
            ASSERT_NE(parameters, nullptr);
            const int level = static_cast<int>(parameters->Find("level_number")->ToInt64().value_or(-1));
            namedEvents.emplace(level, *parameters);
            namedEventRecords[level].insert(JsonSerializer::JsonEncode(*event.Find("order")).value_or("") + "@" +
                                            JsonSerializer::JsonEncode(*event.Find("device_time_ms")).value_or(""));
        }
    }
    std::map<int, JsonValue> records;
    for (const std::string& line : StoredLines()) {
        const JsonValue record = JsonSerializer::JsonDecode(line);
        if (TextOf(record, "event_info_type") != TBAnalytics::Analytics::GameOverStatsSchema::EVENT_NAME) continue;
        const JsonValue* level = record.Find("game_level_value");
        ASSERT_NE(level, nullptr) << line;
        const int number = static_cast<int>(level->ToInt64().value_or(-1));
        EXPECT_TRUE(records.emplace(number, record).second) << "level " << number << " stored twice";
    }

    // The program counts levels from 1, the reports from 0.
    for (const auto& [shown, level] : played) {
        SCOPED_TRACE("level " + std::to_string(shown));
        const int number = shown - 1;
        const auto event = namedEvents.find(number);
        ASSERT_NE(event, namedEvents.end()) << "no named game-over event";
        EXPECT_EQ(namedEventRecords[number].size(), 1u) << "two game-over events for one level";
        EXPECT_EQ(TextOf(event->second, "status"), level.won ? "complete" : "derailed");
        const double percent = event->second.Find("percentage_complete")->ToDouble().value_or(-1);
        EXPECT_NEAR(percent, level.percent, 1.0);
        const auto record = records.find(number);
        ASSERT_NE(record, records.end()) << "no game-over stream record";
        EXPECT_EQ(TextOf(record->second, "game_stage_outcome"), level.won ? "success" : "failed");
        const double share = record->second.Find("game_stage_progression")->ToDouble().value_or(-1);
        // Not clamped: a train that stops past the station has gone beyond 1.
        if (level.percent >= 100) {
            EXPECT_GE(share * 100.0, 99.5);
        } else {
            EXPECT_NEAR(share * 100.0, level.percent, 0.5);
        }
    }
}

}  // namespace
