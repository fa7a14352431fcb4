// The cache file with a running back-end client: saved requests across a
// restart, and the clean-up a new application version runs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/storage/Files.h"
#include "platform/objects/Resources.h"
#include "server/cache/CacheSerializer.h"
#include "server/cache/ServerCache.h"
#include "tests/server/QueueFixture.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using namespace queuetest;
using TBServer::Server::CacheSerializer;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;

namespace {

constexpr const char* kOldVersion = "1.2";

// Writes the same text under "name" and "label", so one builder serves both classes: Sample is
// read back through its name and Other through its label. The arguments are pasted in unescaped,
// so they must hold no quotes or backslashes.
std::string Object(const std::string& id, const std::string& type, const std::string& name) {
    return R"({"object_type": ")" + type + R"(", "object_id": ")" + id + R"(", "updated_on": 5, "name": ")" + name +
           R"(", "label": ")" + name + R"("})";
}

class ServerCacheVersion : public QueueTest {
protected:
    // Registration happens in the constructor, before a test starts the client, because starting
    // can already read objects from a cache file. Both "bank" and "base_inventory" are made as
    // Other, which is why LabelOf can read either. The responder answers every request with Ok, so
    // an upload that stays in the queue does so for lack of a network.
    ServerCacheVersion() {
        servertest::RegisterTestTypes();
        ServerObjectFactory::RegisterType<servertest::Other>("bank");
        ServerObjectFactory::RegisterType<servertest::Other>("base_inventory");
        m_transport->SetResponder([](const platform::WebRequest&) { return Ok(); });
    }

    // Goes through m_server on each call, so after Restart it gives the new client's cache. A
    // reference kept from before the restart must not be used.
    ServerCache& Cache() { return *m_server->GetServerCache(); }

    // An answer kept on disk holding a bank, a base inventory and a sample.
    void CacheOldObjects() {
        const std::string resources = R"({"hits": {"bank-1": )" + Object("bank-1", "bank", "old bank") +
                                      R"(, "inv-1": )" + Object("inv-1", "base_inventory", "old inventory") +
                                      R"(, "s1": )" + Object("s1", "sample", "old sample") +
                                      R"(}, "order": ["bank-1", "inv-1", "s1"]})";
        // "old-answer" is the key under which the tests later look for this answer. Its three
        // objects can outlive it: the new version test drops the answer but keeps the bank and the
        // inventory.
        Cache().CreateObjectHandler(servertest::Table(resources), "old-answer", true);
    }

    // The event text is the request's identity in these tests: QueuedEvents reads it back from the
    // arguments. The retry flag is set here because these uploads are meant to be saved and queued
    // again by the next start.
    std::shared_ptr<Request> Upload(const std::string& event, const std::string& endpoint = "analytics") {
        auto request = MakeRequest(endpoint, JsonTable{{"event", event}}, "POST");
        request->retryRequestFromDisk = true;
        return request;
    }

    // Call this before queuing an upload that has to stay unsent. The state belongs to the
    // platform and not to the client, so it still holds after Restart.
    static void GoOffline() {
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
    }

    // The process ends and the game starts again on the same data.
    Server& Restart() {
        // The old client is released before the new one is built, so the new one has to get its
        // state from the stored preferences and the cache file. Whatever a test wants to survive
        // must be written out before this call.
        m_server.reset();
        m_server = std::make_shared<Server>();
        m_server->Initialise(m_interface);
        return *m_server;
    }

    // The stored identity as an older version of the game left it.
    static void StoredVersion(const std::string& version, bool frozen) {
        // These values are read when a client starts, so set them after the first client has done
        // its work and before Restart.
        platform::PlayerPrefs::SetString("authGameEditionVersion", version);
        platform::PlayerPrefs::SetInt("freezeRequests", frozen ? 1 : 0);
    }

    std::vector<std::string> QueuedEvents() const {
        std::vector<std::string> events;
        for (const auto& item : m_server->GetQueueItems()) {
            const JsonValue* event = item->request->requestData.args->Find("event");
            // A request without a string event is listed as "" and not left out, so the result has
            // one entry for each queue item and an unexpected request still breaks the comparison.
            events.push_back(event != nullptr && event->IsString() ? *event->AsString() : "");
        }
        return events;
    }

    // Gives nullopt for an id the cache does not hold. The cast is not checked, so the id must
    // belong to an Other, here a bank or a base inventory; NameOf asks the same of Sample.
    std::optional<std::string> LabelOf(const std::string& id) {
        const auto item = Cache().GetObject(id);
        if (item == nullptr) return std::nullopt;
        return std::dynamic_pointer_cast<servertest::Other>(item->objectData)->label;
    }
    std::optional<std::string> NameOf(const std::string& id) {
        const auto item = Cache().GetObject(id);
        if (item == nullptr) return std::nullopt;
        return std::dynamic_pointer_cast<servertest::Sample>(item->objectData)->name;
    }

    // The client reads and writes its cache file there.
    testsupport::TempDataRoot m_root;
};

}  // namespace

TEST_F(ServerCacheVersion, WaitingUploadsAreSentAgainAfterARestartButAnsweredOnesAreNot) {
    Start();
    Calls calls;
    Queue(Upload("answered"), calls);
    // The first upload must be answered before the network goes away; otherwise both would still
    // be waiting and the test could not tell them apart.
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    GoOffline();
    Queue(Upload("waiting"), calls);
    // Uses the pause handler to get the queue saved, where the other tests call
    // WriteOutCache(false) themselves.
    m_server->DoOnApplicationPause(true);

    Restart();
    EXPECT_EQ(QueuedEvents(), std::vector<std::string>{"waiting"});
    // Holding the item keeps its status readable after the queue has let go of it, which the wait
    // below relies on.
    const auto item = m_server->GetQueueItems().front();
    EXPECT_TRUE(item->request->retryRequestFromDisk);

    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Counted before Until runs the client, so the expected growth of one covers the whole resend.
    // A second send would mean that the answered upload had come back too.
    const size_t before = Sent();
    ASSERT_TRUE(Until([&] { return item->status == QueueStatus::FINISHED; }));
    EXPECT_EQ(Sent(), before + 1);
    EXPECT_NE(LastSent().body.find("waiting"), std::string::npos);
}

TEST_F(ServerCacheVersion, ARestoredUploadKeepsItsExemptionFromFrozenRequests) {
    Start();
    GoOffline();
    Calls calls;
    auto consent = Upload("consent", "consent");
    consent->ignoreFrozenRequestsFlag = true;
    Queue(consent, calls);
    Queue(Upload("frozen out"), calls);
    // Both uploads are written while requests are not yet frozen, so the saved file does not
    // favour either. The flag set on the consent request is the difference that decides at the
    // next start.
    m_server->WriteOutCache(false);

    platform::PlayerPrefs::SetInt("freezeRequests", 1);
    Restart();
    EXPECT_EQ(QueuedEvents(), std::vector<std::string>{"consent"});
    EXPECT_TRUE(m_server->GetQueueItems().front()->request->ignoreFrozenRequestsFlag);
}

TEST_F(ServerCacheVersion, ANewVersionKeepsOnlyTheKeptTypesAndTheWaitingUploads) {
    Start();
    CacheOldObjects();
    GoOffline();
    Calls calls;
    Queue(Upload("waiting"), calls);
    m_server->WriteOutCache(false);

    // Registered after the first start, so it is the restarted client that picks up this shipped
    // cache. It brings one object and one answer that the old file did not have.
    platform::Resources::RegisterText(
        ServerCache::SHIPPED_JSON, R"({"cached_objects": {"s9": )" + Object("s9", "sample", "shipped") + R"(},
            "cached_requests": {"shipped-answer": {"creation_time": 1, "order": ["s9"], "hit_ids": ["s9"]}}})");
    StoredVersion(kOldVersion, false);
    // The first start has already recorded a version under this key. With the key gone, the
    // restart has to fill it from the stored old version, which is checked below.
    platform::PlayerPrefs::DeleteKey(Server::INSTALLED_ON_VERSION_KEY);
    Restart();

    EXPECT_TRUE(m_server->IsNewVersion());
    EXPECT_FALSE(m_server->IsNewInstallation());
    EXPECT_EQ(LabelOf("bank-1"), std::optional<std::string>("old bank"));
    EXPECT_EQ(LabelOf("inv-1"), std::optional<std::string>("old inventory"));
    // A kept object must still be marked for writing, or it would survive this start in memory and
    // be missing from the next file.
    EXPECT_TRUE(Cache().GetObject("bank-1")->objectData->ShouldWriteToDisk());
    // The sample came from the same old answer as the bank, but its type is not one of those kept,
    // so it goes. The answer goes too, although two of its three objects stay.
    EXPECT_EQ(Cache().GetObject("s1"), nullptr);
    EXPECT_EQ(NameOf("s9"), std::optional<std::string>("shipped"));
    EXPECT_EQ(Cache().GetCachedObjectHandler({"old-answer"}), nullptr);
    EXPECT_NE(Cache().GetCachedObjectHandler({"shipped-answer"}), nullptr);
    EXPECT_EQ(QueuedEvents(), std::vector<std::string>{"waiting"});

    EXPECT_EQ(platform::PlayerPrefs::GetString(Server::INSTALLED_ON_VERSION_KEY), kOldVersion);
    EXPECT_EQ(m_server->GetAuthDetails().authGameEditionVersion, TBCore::Utils::Application::GetApplicationVersion());
    // Nothing has asked for a write since the restart, so reading the file directly shows that the
    // start itself saved the cleaned cache.
    const auto bytes = platform::Files::ReadAllBytes(m_root.DataFile(ServerCache::CACHE_FILE_CURRENT));
    ASSERT_TRUE(bytes.has_value());
    const auto written = CacheSerializer::Decode(
        CacheSerializer::Unframe(std::string(bytes->begin(), bytes->end())).value_or(""));
    ASSERT_TRUE(written.has_value());
    // The three objects are bank-1, inv-1 and the shipped s9; the old s1 is gone from the file as
    // well as from memory.
    EXPECT_EQ(written->cacheObjects.size(), 3u);
    EXPECT_EQ(written->localCache.size(), 1u);
}

TEST_F(ServerCacheVersion, AFrozenPlayerKeepsTheWholeCacheAndGetsTheNewerPatchesInOrder) {
    Start();
    CacheOldObjects();
    m_server->WriteOutCache(false);

    // The line that is no version stands before 1.3, so reading the list must carry on past it for
    // the count of 9 to arrive. 1.2.0 ranks above the stored 1.2 although only a trailing zero
    // sets them apart.
    platform::Resources::RegisterText(TBServer::Server::Server::DIFF_VERSIONS_RESOURCE,
                                      "1.1\n1.2\n1.2.0\nnot a version\n1.3");
    platform::Resources::RegisterText("Configs/Diffs/1.1", R"({"cached_objects": {"s1": {"name": "too old"}}})");
    platform::Resources::RegisterText("Configs/Diffs/1.2", R"({"cached_objects": {"s1": {"name": "same"}}})");
    platform::Resources::RegisterText("Configs/Diffs/1.2.0", R"({"cached_objects": {"s1": {"name": "patched"}}})");
    // The patch for s1 needs no type because that object already exists. The other entries cannot
    // be applied: "no-type" would be a new object of unknown type, one id is empty, and one value
    // is not a table.
    platform::Resources::RegisterText("Configs/Diffs/1.3", R"({"cached_objects": {
        "s1": {"count": 9}, "new-1": )" + Object("new-1", "sample", "new") + R"(,
        "no-type": {"name": "skipped"}, "": {"object_type": "sample"}, "not-a-table": 3}})");
    StoredVersion(kOldVersion, true);
    Restart();

    // The name goes from "old sample" to "patched" with 1.2.0, and 1.3 leaves it alone because it
    // brings only a count for s1. A patch therefore changes just the keys it carries.
    EXPECT_EQ(NameOf("s1"), std::optional<std::string>("patched"));
    EXPECT_EQ(std::dynamic_pointer_cast<servertest::Sample>(Cache().GetObject("s1")->objectData)->count, 9);
    EXPECT_EQ(NameOf("new-1"), std::optional<std::string>("new"));
    EXPECT_EQ(Cache().GetObject("no-type"), nullptr);
    EXPECT_EQ(Cache().GetObject(""), nullptr);
    EXPECT_EQ(LabelOf("bank-1"), std::optional<std::string>("old bank"));
    // The old answer is still found, unlike after an unfrozen version change, where it is dropped.
    EXPECT_NE(Cache().GetCachedObjectHandler({"old-answer"}), nullptr);
}

TEST_F(ServerCacheVersion, AFirstStartRecordsItsVersionAndWritesTheShippedCache) {
    // The shipped cache has to be registered before Start, because the client reads it while
    // starting.
    platform::Resources::RegisterText(ServerCache::SHIPPED_JSON,
                                      R"({"cached_objects": {"s9": )" + Object("s9", "sample", "shipped") + "}}");
    Start(false);
    EXPECT_TRUE(m_server->IsNewInstallation());
    EXPECT_EQ(platform::PlayerPrefs::GetString(Server::INSTALLED_ON_VERSION_KEY),
              TBCore::Utils::Application::GetApplicationVersion());
    EXPECT_EQ(NameOf("s9"), std::optional<std::string>("shipped"));
    EXPECT_TRUE(platform::Files::Exists(m_root.DataFile(ServerCache::CACHE_FILE_CURRENT)));
}

TEST_F(ServerCacheVersion, RequestsOfTheJsonFormAreQueuedAtStart) {
    // The old form must be on disk before Start. The entry has no retry flag, yet the queued
    // request is expected to have it set, so that it can be saved and tried again like any other
    // waiting upload.
    ASSERT_TRUE(platform::Files::WriteAllText(m_root.DataFile(ServerCache::CACHE_FILE_JSON), R"({"cached_queue": {
        "any": {"method": "POST", "endpoint": "analytics", "uri_object": "", "action": "",
                "request_hash": "sig", "request_data": {"args": {"event": "legacy"}, "time": 5, "uri": ""}}}})"));
    // Going offline before the start keeps the restored request in the queue, where it can be
    // inspected.
    GoOffline();
    Start();
    EXPECT_EQ(QueuedEvents(), std::vector<std::string>{"legacy"});
    const auto request = m_server->GetQueueItems().front()->request;
    EXPECT_TRUE(request->retryRequestFromDisk);
    // The hash and the time come from the file and are not made anew for the restored request.
    EXPECT_EQ(request->requestHash, "sig");
    EXPECT_EQ(request->requestData.time, 5);
}

TEST_F(ServerCacheVersion, AThreadedWriteFinishesOnItsWorkerThread) {
    Start();
    CacheOldObjects();
    const std::string current = m_root.DataFile(ServerCache::CACHE_FILE_CURRENT);
    // With the existing file removed, its return is the sign that the threaded write has
    // delivered. Without this step the wait below would end at once on the earlier file.
    ASSERT_TRUE(platform::Files::Delete(current));
    Cache().WriteOutSerializeCache(true);
    ASSERT_TRUE(Until([&] { return platform::Files::Exists(current); }));
    const auto bytes = platform::Files::ReadAllBytes(current);
    ASSERT_TRUE(bytes.has_value());
    const auto written = CacheSerializer::Decode(
        CacheSerializer::Unframe(std::string(bytes->begin(), bytes->end())).value_or(""));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->cacheObjects.size(), 3u);
}
