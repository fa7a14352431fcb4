// The back-end provider's records reaching the local peer through the real
// back-end client: batches of 30 and what is left at a pause, pages made
// while no player was known going up at the next settings update, pages
// waiting for a player, and a page whose file went once its upload was in
// the cache file surviving a kill of the process.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analytics/AnalyticLocalStorage.h"
#include "analytics/AnalyticsHandler.h"
#include "core/facade/Brolvane.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/requests/ServerAnalytics.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/integration/LoopbackClient.h"
#include "tests/support/Relaunch.h"

namespace {

using integration::LoopbackClient;
using integration::LoopbackPlayerClient;
using TBAnalytics::Analytics::AnalyticLocalStorage;
using TBAnalytics::Analytics::AnalyticsHandler;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::ServerAnalytics;

using Upload = std::vector<JsonTable>;

// Every analytics upload the peer received, in order of arrival.
std::vector<Upload> UploadsAt(const testsupport::BackendPeer& peer) {
    // A matching request without a list of events still counts, as an empty upload, so the size of
    // the result is the number of requests received. Records that are not objects are left out.
    std::vector<Upload> uploads;
    for (const JsonValue& received : peer.Received()) {
        const JsonValue* endpoint = received.Find("endpoint");
        if (endpoint == nullptr || endpoint->AsString() == nullptr || *endpoint->AsString() != ServerAnalytics::ENDPOINT) {
            continue;
        }
        const JsonValue* args = received.Find("args");
        const JsonValue* events = args != nullptr ? args->Find("events") : nullptr;
        Upload upload;
        if (events != nullptr && events->IsList()) {
            for (const JsonValue& record : *events->AsList()) {
                if (const JsonTable* table = record.AsTable()) upload.push_back(*table);
            }
        }
        uploads.push_back(std::move(upload));
    }
    return uploads;
}

// A record without a whole-number order gives -1, so it shows up as a mismatch and does not
// shorten the list.
std::vector<int64_t> Orders(const Upload& upload) {
    std::vector<int64_t> orders;
    for (const JsonTable& record : upload) {
        const JsonValue* order = record.Find("order");
        orders.push_back(order != nullptr ? order->ToInt64().value_or(-1) : -1);
    }
    return orders;
}

// The end is not included: Range(0, 30) gives 0 to 29, the orders of one full batch.
std::vector<int64_t> Range(int64_t first, int64_t end) {
    std::vector<int64_t> values;
    for (int64_t v = first; v < end; ++v) values.push_back(v);
    return values;
}

// The parameter "i" starts at 0 in each call, whereas "order" is given by the hub.
void SendTicks(AnalyticsHandler& hub, int count) {
    for (int i = 0; i < count; ++i) hub.SendEvent("tick", "i", i);
}

// The hub belongs to this class and not to its base, so it is destroyed before the client and the
// peer that the base holds.
class DrelkOverLoopback : public LoopbackPlayerClient {
protected:
    void StartWithFacade() {
        StartClient();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    }

    // Waits for at least this many uploads. Tests compare the exact number afterwards to catch one
    // too many.
    bool StepUntilUploads(size_t count) {
        return StepUntil([&] { return UploadsAt(m_peer).size() >= count; });
    }

    AnalyticsHandler m_hub;
};

TEST_F(DrelkOverLoopback, TheThirtiethEventUploadsOrdersZeroToTwentyNineAndAPauseTheRest) {
    StartWithFacade();
    m_hub.Initialize(m_player.id);

    // One event more than a batch: orders 0 to 29 leave together, and order 30 stays behind until
    // the pause.
    SendTicks(m_hub, 31);
    ASSERT_TRUE(StepUntilUploads(1));
    std::vector<Upload> uploads = UploadsAt(m_peer);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(Orders(uploads[0]), Range(0, 30));
    const JsonTable& first = uploads[0].front();
    EXPECT_EQ(*first.Find("event_type"), JsonValue("tick"));
    EXPECT_EQ(*first.Find("parameters"), JsonValue(JsonTable{{"i", 0}}));
    for (const char* key : {"cumulative_session_time", "device_time_ms"}) {
        ASSERT_NE(first.Find(key), nullptr) << key;
        EXPECT_TRUE(first.Find(key)->IsInteger()) << key;
    }
    // The five are the type, the parameters, the two times and the order, so an additional field
    // would fail here.
    EXPECT_EQ(first.Size(), 5u);

    // The resume is tried while order 30 is still waiting; after the pause there would be nothing
    // left that it could wrongly send. The second of stepping gives such an upload time to arrive.
    m_hub.DoOnApplicationPause(false);
    StepSeconds(1.0f);
    EXPECT_EQ(UploadsAt(m_peer).size(), 1u) << "a resume sends nothing";
    m_hub.DoOnApplicationPause(true);
    ASSERT_TRUE(StepUntilUploads(2));
    EXPECT_EQ(Orders(UploadsAt(m_peer)[1]), std::vector<int64_t>{30});
}

TEST_F(DrelkOverLoopback, PagesGoUpAtTheNextSettingsUpdateAndMissingOrBrokenPagesAreSkipped) {
    StartWithFacade();
    // Known to the client but not yet to analytics: the batches become pages.
    m_hub.Initialize(std::nullopt);
    // 90 events make three pages: orders 0 to 29, 30 to 59 and 60 to 89. Deleting page 1 below
    // loses the middle range.
    SendTicks(m_hub, 90);
    ASSERT_EQ(platform::PlayerPrefs::GetInt(AnalyticLocalStorage::NUM_PAGES_KEY), 3);
    ASSERT_TRUE(platform::Files::Delete(AnalyticLocalStorage::PagePath(1)));
    // Pages no run of this provider writes: an object, nothing, no JSON.
    const char* broken[] = {R"({"order": 1})", "", "[1,"};
    for (int page = 3; page < 6; ++page) {
        ASSERT_TRUE(platform::Files::WriteAllText(AnalyticLocalStorage::PagePath(page), broken[page - 3]));
    }
    // The three broken files were written around the storage, so the counter is raised by hand to
    // cover pages 0 to 5.
    platform::PlayerPrefs::SetInt(AnalyticLocalStorage::NUM_PAGES_KEY, 6);
    m_hub.Initialize(std::nullopt);

    // The pages are handled within this call: the files and the counter are checked before the
    // engine takes another step.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    for (int page = 0; page < 6; ++page) {
        EXPECT_FALSE(platform::Files::Exists(AnalyticLocalStorage::PagePath(page))) << "page " << page;
    }
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AnalyticLocalStorage::NUM_PAGES_KEY, -1), 0);

    ASSERT_TRUE(StepUntilUploads(2));
    // Time for a third upload to show itself, should a broken or missing page have caused one.
    StepSeconds(1.0f);
    const std::vector<Upload> uploads = UploadsAt(m_peer);
    ASSERT_EQ(uploads.size(), 2u);
    // Two queued uploads may reach the peer in either order.
    std::set<std::vector<int64_t>> pages{Orders(uploads[0]), Orders(uploads[1])};
    // Being a set, it would hold a single entry if one page had gone up twice, and the comparison
    // would fail.
    EXPECT_EQ(pages, (std::set<std::vector<int64_t>>{Range(0, 30), Range(60, 90)}));
}

// Built on the client without a player, because the test creates the player itself halfway
// through.
class DrelkBeforeAPlayer : public LoopbackClient {};

TEST_F(DrelkBeforeAPlayer, PagesWaitUntilTheBackEndHasCreatedThePlayer) {
    StartClient();
    TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    AnalyticsHandler hub;
    hub.Initialize(std::nullopt);
    // Exactly one batch, so it is written as page 0 and nothing is left over in memory.
    SendTicks(hub, 30);
    ASSERT_TRUE(platform::Files::Exists(AnalyticLocalStorage::PagePath(0)));

    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    StepSeconds(1.5f);
    EXPECT_TRUE(platform::Files::Exists(AnalyticLocalStorage::PagePath(0))) << "kept while there is no player";
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AnalyticLocalStorage::NUM_PAGES_KEY), 1);
    EXPECT_TRUE(UploadsAt(m_peer).empty());

    // What the player's creation leaves: the client's identity, then the id
    // handed to analytics.
    const testsupport::BackendPeer::Player player = m_peer.CreatePlayer();
    m_server->GetAuthDetails().authPlayerId = player.id;
    m_server->GetAuthDetails().authCreationKey = player.creationKey;
    // No second settings event is sent, so handing over the id is what sends the page. The
    // client's identity has to be in place by then.
    hub.SetUserId(player.id);

    ASSERT_TRUE(StepUntil([&] { return !UploadsAt(m_peer).empty(); }));
    EXPECT_EQ(Orders(UploadsAt(m_peer)[0]), Range(0, 30));
    EXPECT_FALSE(platform::Files::Exists(AnalyticLocalStorage::PagePath(0)));
}

// ---- a kill between the upload and its answer ----

constexpr const char* LAUNCH_VARIABLE = "QH_DRELK_KILL_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_DRELK_KILL_ROOT";
constexpr const char* PEER_VARIABLE = "QH_DRELK_KILL_PEER";
// The child process is started by this name, so it must stay equal to the suite and test name
// below.
constexpr const char* KILL_TEST = "DrelkPageKill.APageWhoseUploadIsInTheCacheFileSurvivesAKillBeforeTheAnswer";

// Uploads the waiting page, lets the request reach the peer (which holds its
// answer back) and dies there: no pause, no quit, no flush.
void UploadAndGetKilled(const std::string& dataRoot, const std::string& peerUrl) {
    testsupport::TestEngine engine{0.05f};
    // A failure here only returns from this function. The child then ends without the signal, and
    // the parent's check on SIGKILL reports it.
    ASSERT_TRUE(integration::OpenStoresOn(dataRoot));
    integration::PointAtPeer(peerUrl);
    const auto server = integration::StartPublishedClient();
    AnalyticLocalStorage pages;
    pages.Init();

    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    // Checked before any engine step, so the page is deleted before the upload can be answered.
    // The exit code of 3 appears in the parent's message.
    if (platform::Files::Exists(AnalyticLocalStorage::PagePath(0))) std::exit(3);  // the page should be gone now
    // 40 frames with 5 ms of sleep take at least 200 ms, time for the request to leave, and are
    // meant to end well within the 5 seconds the peer holds its answer.
    for (int frame = 0; frame < 40; ++frame) {
        engine.Step();
        ::usleep(5'000);
    }
    ::kill(::getpid(), SIGKILL);
}

// Runs in two processes: the parent prepares the folder and checks the outcome, and the child,
// known by the launch variable, uploads and dies.
TEST(DrelkPageKill, APageWhoseUploadIsInTheCacheFileSurvivesAKillBeforeTheAnswer) {
    if (std::getenv(LAUNCH_VARIABLE) != nullptr) {
        UploadAndGetKilled(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE));
        return;
    }
    testsupport::TempDataRoot root;
    testsupport::BackendPeer peer;
    const testsupport::BackendPeer::Player player = peer.CreatePlayer();
    ASSERT_TRUE(integration::OpenStoresOn(root.Path()));
    integration::StorePlayerIdentity(player.id, player.creationKey);
    {
        AnalyticLocalStorage pages;
        pages.Init();
        pages.SaveEvents({JsonTable{{"event_type", "boot"}, {"order", 0}}, JsonTable{{"event_type", "tick"}, {"order", 1}}});
    }
    // The child is another process and sees only what is on disk, so the preferences are written
    // out before it starts.
    platform::PlayerPrefs::Save();
    // The count of 1 holds back only the child's upload; the one sent again later is answered
    // without the delay.
    peer.SetFault({.endpoint = ServerAnalytics::ENDPOINT, .delayMs = 5'000, .count = 1});

    const testsupport::ProcessEnd killed = testsupport::RunThisTestAgain(
        KILL_TEST, {std::string(LAUNCH_VARIABLE) + "=1", std::string(ROOT_VARIABLE) + "=" + root.Path(),
                    std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), "TMPDIR=" + root.Path()});
    ASSERT_EQ(killed.signal, SIGKILL) << "the launch ended before it was killed, exit code " << killed.exitCode;
    // With the page file gone, the cache file is the only place the two records can come back
    // from.
    EXPECT_FALSE(platform::Files::Exists(AnalyticLocalStorage::PagePath(0)));

    // The next launch sends the upload again from the cache file.
    testsupport::TestEngine engine{0.05f};
    // Opened a second time because the child has written to the folder since the parent first
    // opened it.
    ASSERT_TRUE(integration::OpenStoresOn(root.Path()));
    integration::PointAtPeer(peer.BaseUrl());
    auto server = std::make_shared<TBServer::Server::Server>();
    server->Initialise({});
    // Shared ownership keeps the item readable for the status check below, even once the server
    // lets go of it.
    std::shared_ptr<TBServer::Server::QueueItem> restored;
    // Looked up before the first engine step and with no page storage in this process, so an
    // upload found here was restored by the server itself.
    for (const auto& item : server->GetQueueItems()) {
        if (item->request->endpoint == ServerAnalytics::ENDPOINT) restored = item;
    }
    ASSERT_NE(restored, nullptr) << "the upload is queued again from the cache file";
    const JsonValue* events = restored->request->requestData.args->Find("events");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->Size(), 2u);
    EXPECT_EQ(*events->AsList()->at(0).Find("event_type"), JsonValue("boot"));
    EXPECT_EQ(*events->AsList()->at(1).Find("event_type"), JsonValue("tick"));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (restored->status != TBServer::Server::QueueStatus::FINISHED && std::chrono::steady_clock::now() < deadline) {
        engine.Step();
        ::usleep(5'000);
    }
    EXPECT_EQ(restored->status, TBServer::Server::QueueStatus::FINISHED) << "the peer took the upload sent again";
    server.reset();
}

}  // namespace
