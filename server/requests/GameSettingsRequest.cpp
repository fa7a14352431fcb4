/*
 * Queues the game settings request itself instead of through RequestBuilder::Add, because it must
 * set cacheObjectIDs on the request between making and queueing it.
 */
#include "server/requests/GameSettingsRequest.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"
#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

std::string GameSettingsRequest::RequestGameSettings(const BaseOptions& options, Server::ErrorCallback errorCallback,
                                                     Server::ResponseCallback successCallback,
                                                     Server::ResponseCallback cacheCallback) {
    std::shared_ptr<Server::Request> request = RequestBuilder::Make({.method = "GET", .endpoint = ENDPOINT,
                                                                     .cacheToDisk = true});
    // With no stored answer the cache may still answer from the document.
    request->cacheObjectIDs = {"settings"};
    // The arguments go in before the request is moved into the queue, after which this pointer is
    // null.
    RequestBuilder::FillArgs(*request, options);
    TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    // With no back-end client the request is dropped, the key is empty and none of the callbacks
    // runs, so a caller must not wait for one.
    if (server == nullptr) return {};
    return server->AddRequest(std::move(request), options.requestGroupId, std::move(errorCallback),
                              std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut,
                              RequestBuilder::NO_RESPONSE_TIMEOUT);
}

}  // namespace TBServer::Requests
