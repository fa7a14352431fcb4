// The data stream against the local peer with the built program: a run
// offline parks its records in the save, a later run online on the same
// data folder delivers them with its own, and the peer keeps each once
// however often a record is re-sent.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "analytics/schemas/SessionSchema.h"
#include "core/utils/json/JsonSerializer.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonValue;

constexpr const char* FRAME_BOUND = "15000";

int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string TextOf(const JsonValue& record, const char* key) {
    const JsonValue* value = record.Find(key);
    return value != nullptr && value->IsString() ? *value->AsString() : std::string();
}

class DataStreamEndToEnd : public ::testing::Test {
protected:
    DataStreamEndToEnd() {
        std::filesystem::copy(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data", PeerFolder(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(PeerFolder() + "/stream-records.jsonl");
        std::filesystem::create_directories(GameFolder());
    }

    void Play(int levels, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--autopilot", "--levels", std::to_string(levels), "--frames", FRAME_BOUND,
                                           "--data-dir", GameFolder()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const std::string output = m_root.Path() + "/output.txt";
        const pid_t pid = apptest::Launch(arguments, output);
        ASSERT_GT(pid, 0) << "cannot start " << apptest::ProgramPath();
        EXPECT_EQ(apptest::WaitForExit(pid), 0) << apptest::ReadFile(output);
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

}  // namespace
