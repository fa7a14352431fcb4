// The back-end client's queue, cache file and identity, and the client A/B
// groups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/facade/Brolvane.h"
#include "core/utils/json/JsonValue.h"

namespace TBCore {

class Brolvane::ServerAccess {
public:
    using Request = TBServer::Server::Request;
    using ResponseObjectHandler = TBServer::Server::ResponseObjectHandler;
    // The error table: "code", "status", and "resources" for back-end codes.
    using ErrorCallback = std::function<void(const Utils::JsonTable&)>;
    using ResponseCallback = std::function<void(std::shared_ptr<ResponseObjectHandler>)>;

    ServerAccess(std::shared_ptr<TBServer::Server::Server> server,
                 std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> clientABTestSystem,
                 std::shared_ptr<TBServer::Player::PlayerHandler> playerHandler);

    // Answers the request's queue key. cacheTimeout is in milliseconds,
    // responseTimeout in seconds (-1: none).
    std::string AddRequest(std::shared_ptr<Request> request, const std::string& groupId, ErrorCallback errorCallback,
                           ResponseCallback finishedCallback, ResponseCallback cacheCallback, int64_t cacheTimeout,
                           float responseTimeout);
    // Writes the cache file at once, on the calling thread, synced: a
    // caller may drop what the file now holds from other stores.
    // True when the cache file was written.
    bool WriteOutCache();
    bool GetHasAuthPlayer() const;
    // As stored: none or empty before the player exists.
    std::optional<std::string> GetPlayerID() const;
    bool GetIsLiveEnvironment() const;
    std::string GetClientABGroupIDFromTestID(const std::string& testID) const;

    // A player id counts only when it is neither none nor empty.
    static bool IsAuthPlayerId(const std::optional<std::string>& playerId);

private:
    std::shared_ptr<TBServer::Server::Server> m_server;
    std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> m_clientABTestSystem;
    std::shared_ptr<TBServer::Player::PlayerHandler> m_playerHandler;
};

}  // namespace TBCore
