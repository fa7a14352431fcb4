/*
 * Turns a request's fixed description and its options into a queued request. Make copies the
 * shape, FillArgs lets the options write the arguments, and Add runs both before handing the
 * result to the server with its callbacks.
 */
#include "server/requests/RequestBuilder.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"

namespace TBServer::Requests {

std::shared_ptr<Server::Request> RequestBuilder::Make(const RequestShape& shape) {
    auto request = std::make_shared<Server::Request>();
    // The criteria are shared pointers, so the request shares them with the shape rather than
    // owning copies.
    request->hitCacheSearch = shape.hitCacheSearch;
    request->helperCacheSearch = shape.helperCacheSearch;
    request->method = shape.method;
    request->endpoint = shape.endpoint;
    request->uriObject = shape.uriObject;
    request->action = shape.action;
    request->cacheToDisk = shape.cacheToDisk;
    request->ignoreFrozenRequestsFlag = shape.ignoreFrozenRequestsFlag;
    request->retryRequestFromDisk = shape.retryRequestFromDisk;
    request->forceDoRequest = shape.forceDoRequest;
    return request;
}

void RequestBuilder::FillArgs(Server::Request& request, const BaseOptions& options) {
    // The argument table is optional and must exist before it is dereferenced. A table already
    // there is kept and added to.
    if (!request.requestData.args) request.requestData.args.emplace();
    // A virtual call: AnalyticsOptions, for one, adds its events here.
    options.UpdateArgs(*request.requestData.args);
}

std::string RequestBuilder::Add(const RequestShape& shape, const BaseOptions& options,
                                Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                Server::ResponseCallback cacheCallback) {
    std::shared_ptr<Server::Request> request = Make(shape);
    FillArgs(*request, options);
    TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    // Without a server the request is dropped and no callback runs, so the empty key is the
    // caller's one sign of it.
    if (server == nullptr) return {};
    return server->AddRequest(std::move(request), options.requestGroupId, std::move(errorCallback),
                              std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut,
                              NO_RESPONSE_TIMEOUT);
}

}  // namespace TBServer::Requests
