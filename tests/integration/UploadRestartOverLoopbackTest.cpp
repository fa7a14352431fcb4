// An upload that never reached the back end survives a restart: whatever
// came back instead of the back end's word (a lost connection while the queue
// is paused, a gateway's page) leaves it in the cache file, and the next
// client sends it again. One the back end took is not repeated.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "core/facade/Brolvane.h"
#include "server/requests/ServerAnalytics.h"
#include "tests/integration/LoopbackClient.h"

namespace {

using integration::LoopbackPlayerClient;
using integration::QueueStatus;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::ServerAnalytics;
using testsupport::BackendPeer;

constexpr const char* UPLOAD = ServerAnalytics::ENDPOINT;

struct LostUpload {
    const char* name;
    // Answers the player's request sent in the same pass, pausing the queue.
    std::optional<BackendPeer::Fault> pause;
    BackendPeer::Fault upload;
    int expectCode;
    // False: the back end took the upload, so a restart must not repeat it.
    bool sentAgain = true;
};

void PrintTo(const LostUpload& c, std::ostream* out) { *out << c.name; }

// The dropped upload is held back, so its lost connection arrives after the
// pausing answer.
const LostUpload kLostUploads[] = {
    {"lost while a locked player pauses the queue",
     BackendPeer::Fault{.endpoint = "users", .status = 423, .count = 1},
     {.endpoint = UPLOAD, .delayMs = 1'000, .drop = true, .count = 1}, 0},
    {"lost while a forced upgrade pauses the queue",
     BackendPeer::Fault{.endpoint = "users", .status = 426, .count = 1},
     {.endpoint = UPLOAD, .delayMs = 1'000, .drop = true, .count = 1}, 0},
    {"a gateway's page in place of an answer", std::nullopt,
     {.endpoint = UPLOAD, .status = 502, .body = "malformed", .count = 1}, 502},
    {"taken with an empty success answer", std::nullopt, {.endpoint = UPLOAD, .body = "empty", .count = 1}, 200,
     false},
};

class UploadRestart : public LoopbackPlayerClient, public ::testing::WithParamInterface<LostUpload> {
protected:
    void StartWithFacade() {
        StartClient();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    }

    // The queued uploads of the client, by their first event's name.
    std::shared_ptr<TBServer::Server::QueueItem> QueuedUpload(const std::string& eventName) const {
        for (const auto& item : m_server->GetQueueItems()) {
            if (item->request->endpoint != UPLOAD) continue;
            const JsonValue* events = item->request->requestData.args->Find("events");
            if (events == nullptr || !events->IsList() || events->AsList()->empty()) continue;
            const JsonTable* first = events->AsList()->front().AsTable();
            const JsonValue* name = first != nullptr ? first->Find("event_name") : nullptr;
            if (name != nullptr && name->IsString() && *name->AsString() == eventName) return item;
        }
        return nullptr;
    }

};

TEST_P(UploadRestart, AnUploadIsSentAgainAfterARestartUnlessTheBackEndAnsweredIt) {
    const LostUpload& c = GetParam();
    StartWithFacade();
    if (c.pause) m_peer.SetFault(*c.pause);
    m_peer.SetFault(c.upload);
    integration::Outcome player;
    std::vector<JsonTable> uploadErrors;

    if (c.pause) {
        Queue(MakeRequest("GET", "users", m_player.id, JsonTable{{"player_ids", JsonList{m_player.id}}}), player);
    }
    ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions({JsonTable{{"event_name", "level_end"}}}, false),
                          [&uploadErrors](const JsonTable& error) { uploadErrors.push_back(error); });
    ASSERT_TRUE(StepUntil([&] { return !uploadErrors.empty(); }));
    EXPECT_EQ(uploadErrors.front().Find("code")->ToInt64(), c.expectCode);
    EXPECT_EQ(m_peer.RequestCount(UPLOAD), 1);
    m_server->DoOnApplicationPause(true);

    StartClient();
    const auto restored = QueuedUpload("level_end");
    if (!c.sentAgain) {
        EXPECT_EQ(restored, nullptr);
        return;
    }
    ASSERT_NE(restored, nullptr) << "queued again from the cache file";
    EXPECT_TRUE(restored->request->retryRequestFromDisk);
    ASSERT_TRUE(StepUntil([&] { return restored->status == QueueStatus::FINISHED; }));
    EXPECT_EQ(m_peer.RequestCount(UPLOAD), 2) << "the upload reached the back end after the restart";
}

INSTANTIATE_TEST_SUITE_P(Integration, UploadRestart, ::testing::ValuesIn(kLostUploads),
                         [](const ::testing::TestParamInfo<LostUpload>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
