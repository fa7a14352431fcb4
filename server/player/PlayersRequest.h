// Builds the player's requests on "users": its creation (the only request
// sent before the player exists), its fetch and its update.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"
#include "server/player/PlayerRequestOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Server {
class Server;
}

namespace TBServer::Requests {

class PlayersRequest {
public:
    using ErrorCallback = Server::ErrorCallback;
    using ResponseCallback = Server::ResponseCallback;

    static constexpr const char* USERS_ENDPOINT = "users";

    PlayersRequest() = delete;

    // Run on a successful creation before the caller hears of it; the
    // back-end client sets it to save the created identity.
    static inline ResponseCallback s_newUserCreatedServerCallback;

    // POST "users", unsigned: the locale, the drawn A/B groups (when given)
    // and the vendor id go beside the arguments. Queued on `server` with no
    // group and no cache time-out. Answers the queue key.
    static std::string CreateUser(Server::Server& server, const std::optional<std::string>& locale,
                                  ErrorCallback errorCallback, ResponseCallback successCallback,
                                  ResponseCallback cacheCallback,
                                  const std::optional<TBCore::Utils::JsonTable>& abGroupHashTable);
    // GET "users/ID", answered even while requests are frozen.
    static std::string GetUsers(Server::Server& server, const std::string& authPlayerID,
                                const UsersOptions& requestOptions, ErrorCallback errorCallback,
                                ResponseCallback successCallback, ResponseCallback cacheCallback);
    // PUT "users/ID" through the facade.
    static std::string UpdateUser(const std::string& authPlayerID, const UpdateOptions& requestOptions,
                                  ErrorCallback errorCallback, ResponseCallback successCallback,
                                  ResponseCallback cacheCallback);
};

}  // namespace TBServer::Requests
