// A world for driving the real back-end client over real HTTP against the
// local peer (its built-in objects, or a data folder's): a data root with preferences and secrets on files, the test
// engine stepped alongside the wall clock (answers come from another
// process), the client pointed at the peer, and callbacks that record what
// they receive.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/storage/SecretStore.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/server/AuthDetails.h"
#include "server/server/QueueItem.h"
#include "server/server/Request.h"
#include "server/server/Server.h"
#include "tests/integration/ClientLaunch.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace integration {

using TBServer::Server::QueueStatus;
using TBServer::Server::Request;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::Server;

// What one caller's callbacks received, in order.
struct Outcome {
    std::vector<std::shared_ptr<ResponseObjectHandler>> finished;
    std::vector<TBCore::Utils::JsonTable> errors;
    std::vector<std::shared_ptr<ResponseObjectHandler>> cached;

    size_t Calls() const { return finished.size() + errors.size(); }
    int ErrorCode(size_t index = 0) const {
        return static_cast<int>(errors.at(index).Find("code")->ToInt64().value_or(0));
    }
    std::string ErrorStatus(size_t index = 0) const {
        const TBCore::Utils::JsonValue* status = errors.at(index).Find("status");
        return status != nullptr && status->IsString() ? status->AsString()->str() : std::string("<none>");
    }
};

class LoopbackClient : public ::testing::Test {
protected:
    // Frames of 50 ms: the client's half-second ticker runs every ten frames.
    static constexpr float FRAME_TIME = 0.05f;
    static constexpr std::chrono::seconds WALL_LIMIT{15};

    LoopbackClient() : LoopbackClient(std::nullopt) {}

    // The peer serves the JSON files of `peerData` when given.
    explicit LoopbackClient(const std::optional<std::string>& peerData)
        : m_peer(peerData ? testsupport::BackendPeer(*peerData) : testsupport::BackendPeer()) {
        OpenStores();
        PointAtPeer(m_peer.BaseUrl());
    }

    ~LoopbackClient() override {
        m_server.reset();
        platform::PlayerPrefs::Save();
    }

    // The data folder the peer ships with.
    static std::string ShippedData() { return std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data"; }

    // The preferences and secrets of the data root, opened (again) from their files.
    void OpenStores() {
        platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath());
        platform::SecretStore::UseFile(platform::SecretStore::DefaultFilePath());
    }

    // The identity the client loads at its start, as a created player leaves it.
    void StoreIdentity(const testsupport::BackendPeer::Player& player) {
        StorePlayerIdentity(player.id, player.creationKey);
    }

    Server& StartClient(platform::Ref<Server::IDelegate> delegate = {}) {
        m_server = std::make_shared<Server>();
        m_server->Initialise(delegate);
        return *m_server;
    }

    static std::shared_ptr<Request> MakeRequest(const std::string& method, const std::string& endpoint,
                                                const std::string& objectId = {},
                                                TBCore::Utils::JsonTable args = {}) {
        auto request = std::make_shared<Request>();
        request->method = method;
        request->endpoint = endpoint;
        request->uriObject = objectId;
        request->requestData.args = std::move(args);
        return request;
    }

    // Queues through the client with callbacks that record into `outcome`.
    std::string Queue(const std::shared_ptr<Request>& request, Outcome& outcome, int64_t cacheTimeout = 0,
                      float responseTimeout = -1.0f) {
        return m_server->QueueRequest(
            request, "tests", [&outcome](const TBCore::Utils::JsonTable& error) { outcome.errors.push_back(error); },
            [&outcome](std::shared_ptr<ResponseObjectHandler> answer) { outcome.finished.push_back(std::move(answer)); },
            [&outcome](std::shared_ptr<ResponseObjectHandler> answer) { outcome.cached.push_back(std::move(answer)); },
            cacheTimeout, responseTimeout);
    }

    // Steps frames, giving the other process and the transport's thread a
    // moment between them, until the predicate holds; bounded in frames and
    // in wall time.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 2000,
                   std::chrono::seconds wallLimit = WALL_LIMIT) {
        const auto deadline = std::chrono::steady_clock::now() + wallLimit;
        for (int frame = 0; frame < maxFrames && std::chrono::steady_clock::now() < deadline; ++frame) {
            if (predicate()) return true;
            m_engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return predicate();
    }

    // Steps for this long on the wall clock, pausing between frames as above.
    void StepForWallTime(std::chrono::milliseconds duration) {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            m_engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Steps this many seconds of engine time, pausing between frames as above.
    void StepSeconds(float seconds) {
        const int frames = static_cast<int>(seconds / FRAME_TIME + 0.5f);
        StepUntil([] { return false; }, frames);
    }

    QueueStatus StatusOf(const std::string& key) const { return m_server->GetQueueItem(key)->status; }

    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine{FRAME_TIME};
    testsupport::BackendPeer m_peer;
    std::shared_ptr<Server> m_server;
};

// A client whose player the peer created and whose identity is stored, as a
// returning player's is.
class LoopbackPlayerClient : public LoopbackClient {
protected:
    LoopbackPlayerClient() : m_player(m_peer.CreatePlayer()) { StoreIdentity(m_player); }

    testsupport::BackendPeer::Player m_player;
};

}  // namespace integration
