// A back-end client over the scripted transport, for the queue, signing
// and answer tests: memory storage, an online device, a fixed base address
// and, unless a test says otherwise, a player the back end created earlier.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/behaviours/Application.h"
#include "core/utils/json/JSON.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/storage/SecretStore.h"
#include "platform/web/Web.h"
#include "server/ServerInterface.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/objects/ServerObjectDocument.h"
#include "server/objects/ServerObjectFactory.h"
#include "server/server/Server.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace queuetest {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Server::QueueItem;
using TBServer::Server::QueueStatus;
using TBServer::Server::Request;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::Server;
using Reply = platform::FakeWebTransport::Reply;

// Ends in a slash, since tests form a full address by appending the endpoint, as in BASE +
// "users".
inline constexpr const char* BASE = "https://backend.test/api/";
// The identity StorePlayer writes by default; FakeUsers and other scripted answers use the same id
// to stand for a known player.
inline constexpr const char* PLAYER_ID = "player-42";
inline constexpr const char* CREATION_KEY = "per-player-signing-key";
inline constexpr const char* THING_TYPE = "thing";

// The scene side: registers one plain document type and may offer the
// forced-upgrade template.
class TestServerInterface : public ServerInterface {
public:
    void RegisterServerObjects() override {
        // The factory returns null for a name nobody registered, so hits of THING_TYPE need this
        // entry to become documents.
        TBServer::Server::ServerObjectFactory::RegisterType<TBServer::Requests::ServerObjectDocument>(THING_TYPE);
    }
};

// What one caller's callbacks saw.
struct Calls {
    int finished = 0;
    int errors = 0;
    int cached = 0;
    std::vector<JsonTable> errorTables;
    // Set by the finished and the cache callback alike, so it holds whichever answer came last.
    std::shared_ptr<ResponseObjectHandler> lastAnswer;
    // Filled together with order: entry i is the thread on which callback order[i] ran.
    std::vector<std::thread::id> threads;
    // Every callback of this caller, in the order they ran.
    std::vector<std::string> order;

    // The callbacks made here and below capture this object's address, so a Calls must stay in
    // place and outlive the requests it was given to. The name goes into order and can tell
    // several requests of one caller apart.
    TBServer::Server::ResponseCallback Finished(std::string name = "finished") {
        return [this, name](std::shared_ptr<ResponseObjectHandler> answer) {
            ++finished;
            lastAnswer = std::move(answer);
            Note(name);
        };
    }
    TBServer::Server::ErrorCallback Error(std::string name = "error") {
        return [this, name](const JsonTable& table) {
            ++errors;
            errorTables.push_back(table);
            Note(name);
        };
    }
    TBServer::Server::ResponseCallback Cache(std::string name = "cache") {
        return [this, name](std::shared_ptr<ResponseObjectHandler> answer) {
            ++cached;
            lastAnswer = std::move(answer);
            Note(name);
        };
    }
    // Zero means the request is still open; one means it ended exactly once, whichever way.
    int Total() const { return finished + errors + cached; }

private:
    void Note(const std::string& name) {
        order.push_back(name);
        threads.push_back(std::this_thread::get_id());
    }
};

// Base64 of HMAC-SHA256, computed without the client's helpers.
inline std::string ExpectedHmac(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    // Base64 writes 4 characters for every 3 bytes begun, plus a closing zero. The 32 bytes of
    // SHA-256 give 44 characters; EVP_EncodeBlock returns that count without the zero, so the text
    // is cut to it.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int written = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<size_t>(written));
}

// A table that cannot be encoded becomes an empty text.
inline std::string Json(const JsonTable& table) { return JSON::JsonEncode(JsonValue(table)).value_or(""); }

inline JsonTable Status(int code, const std::string& message = "OK") {
    return JsonTable{{"code", code}, {"message", message}};
}

// Resources with one hit of the test type.
inline JsonTable OneThing(const std::string& id = "thing-1", int64_t updatedOn = 1) {
    // The id appears three times, in the object, as the key under hits and in the order list, and
    // the three have to agree.
    JsonTable thing{{"object_id", id}, {"object_type", THING_TYPE}, {"updated_on", updatedOn}};
    return JsonTable{{"hits", JsonTable{{id, thing}}}, {"order", JsonList{JsonValue(id)}}};
}

// The normal envelope around an inner answer.
inline std::string Envelope(const JsonTable& inner) { return Json(JsonTable{{"response", Json(inner)}}); }

// The code is the back end's status inside the envelope, independent of the HTTP status passed to
// Reply::Answer. With nullopt the key "resources" is absent rather than empty.
inline std::string Answer(int code, std::optional<JsonTable> resources = OneThing(),
                          const std::string& message = "OK") {
    JsonTable inner{{"status", Status(code, message)}};
    if (resources) inner.Set("resources", *resources);
    return Envelope(inner);
}

inline Reply Ok(std::optional<JsonTable> resources = OneThing()) { return Reply::Answer(200, Answer(200, resources)); }

class QueueTest : public ::testing::Test {
protected:
    // These settings are process-wide and are made before Start, so the server finds the memory
    // storage, the scripted transport and the base address when it is initialised.
    QueueTest() {
        testsupport::UseMemoryStorage();
        platform::Web::SetTransport(m_transport);
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Server::SetBaseAddresses(BASE, BASE);
    }
    ~QueueTest() override {
        // Undoes what would reach into the next test. The destructor body runs before the members
        // go, so the transport is unhooked while it still exists.
        Server::SetDecodeObserver(nullptr);
        platform::Web::SetTransport(nullptr);
    }

    // The identity a created player left in storage.
    static void StorePlayer(const std::string& playerId = PLAYER_ID, const std::string& key = CREATION_KEY) {
        // The creation key goes to the secret store and the rest to the preferences. The version
        // is the running application's own, so the stored identity fits the current build.
        platform::PlayerPrefs::SetString("authPlayerId", playerId);
        platform::PlayerPrefs::SetString("authInstallId", "install-7");
        platform::PlayerPrefs::SetString("authGameEditionId", "android");
        platform::PlayerPrefs::SetString("authGameEditionVersion", TBCore::Utils::Application::GetApplicationVersion());
        platform::SecretStore::Set("authCreationKey", key);
    }

    Server& Start(bool withPlayer = true) {
        // The identity has to be in storage before the server is initialised. Passing false gives
        // the state of a new installation.
        if (withPlayer) StorePlayer();
        platform::GameObject& scene = platform::GameObject::Create("ServerInterface");
        m_interface = &scene.AddComponent<TestServerInterface>();
        m_server = std::make_shared<Server>();
        m_server->Initialise(m_interface);
        return *m_server;
    }

    static std::shared_ptr<Request> MakeRequest(const std::string& endpoint, JsonTable args = {},
                                                const std::string& method = "GET") {
        auto request = std::make_shared<Request>();
        request->endpoint = endpoint;
        request->method = method;
        request->requestData.args = std::move(args);
        return request;
    }

    std::string Queue(const std::shared_ptr<Request>& request, Calls& calls, int64_t cacheTimeout = 0,
                      float responseTimeout = -1.0f, const std::string& group = "group") {
        // The server takes the error callback before the finished and cache ones. The returned key
        // is what Item looks up. A test that wants a response time-out passes its seconds in place
        // of the negative default.
        return m_server->QueueRequest(request, group, calls.Error(), calls.Finished(), calls.Cache(), cacheTimeout,
                                      responseTimeout);
    }

    // One send pass: the ticker runs every half second of real time.
    void Pass() { m_engine.StepSeconds(Server::QUEUE_REFRESH_TIME); }

    // Steps frames until the predicate holds, giving decoding threads a
    // moment between frames; false after maxFrames.
    bool Until(const std::function<bool()>& predicate, int maxFrames = 3000) {
        // The predicate is checked before each step, so a condition that already holds costs no
        // engine time. The sleep is real time for the decoding threads: 3000 frames give them at
        // least 0.6 s.
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (predicate()) return true;
            m_engine.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return predicate();
    }

    size_t Sent() const { return m_transport->GetSentCount(); }
    platform::WebRequest LastSent() const { return m_transport->GetSentRequests().back(); }
    std::shared_ptr<QueueItem> Item(const std::string& key) const { return m_server->GetQueueItem(key); }

    // The client reads and writes its cache file in the data folder: each
    // test gets its own, so none sees another's saved requests.
    testsupport::TempDataRoot m_queueDataRoot;
    // Members are destroyed in reverse order, so the fixture lets go of the server before the
    // transport, the engine and the data folder.
    testsupport::TestEngine m_engine;
    std::shared_ptr<platform::FakeWebTransport> m_transport = std::make_shared<platform::FakeWebTransport>();
    // Empty until Start, like the server below; helpers that use either need Start first.
    platform::Ref<TestServerInterface> m_interface;
    std::shared_ptr<Server> m_server;
};

}  // namespace queuetest
