#include "server/requests/RequestBuilder.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"

namespace TBServer::Requests {

std::shared_ptr<Server::Request> RequestBuilder::Make(const RequestSpec& spec) {
    auto request = std::make_shared<Server::Request>();
    request->hitCacheSearch = spec.hitCacheSearch;
    request->helperCacheSearch = spec.helperCacheSearch;
    request->method = spec.method;
    request->endpoint = spec.endpoint;
    request->uriObject = spec.uriObject;
    request->action = spec.action;
    request->cacheToDisk = spec.cacheToDisk;
    request->ignoreFrozenRequestsFlag = spec.ignoreFrozenRequestsFlag;
    request->retryRequestFromDisk = spec.retryRequestFromDisk;
    request->forceDoRequest = spec.forceDoRequest;
    return request;
}

void RequestBuilder::FillArgs(Server::Request& request, const BaseOptions& options) {
    if (!request.requestData.args) request.requestData.args.emplace();
    options.UpdateArgs(*request.requestData.args);
}

std::string RequestBuilder::Add(const RequestSpec& spec, const BaseOptions& options,
                                Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                Server::ResponseCallback cacheCallback) {
    std::shared_ptr<Server::Request> request = Make(spec);
    FillArgs(*request, options);
    TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    if (server == nullptr) return {};
    return server->AddRequest(std::move(request), options.requestGroupId, std::move(errorCallback),
                              std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut,
                              NO_RESPONSE_TIMEOUT);
}

}  // namespace TBServer::Requests
