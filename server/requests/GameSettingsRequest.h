// Builds the settings document request: GET "games-settings", kept on disk,
// answerable from the cached document "settings".
#pragma once

#include <string>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class GameSettingsRequest {
public:
    static constexpr const char* ENDPOINT = "games-settings";

    GameSettingsRequest() = delete;

    // Answers the queue key, or empty text when there is no back-end client.
    static std::string RequestGameSettings(const BaseOptions& options, Server::ErrorCallback errorCallback,
                                           Server::ResponseCallback successCallback,
                                           Server::ResponseCallback cacheCallback);
};

}  // namespace TBServer::Requests
