// The steps every catalogue builder shares: make the request from a short
// description, let the options write its arguments, hand it to the facade's
// ServerAccess with the options' group and cache time-out and no answer
// time-out. A builder reads as its description:
//
//     return RequestBuilder::Add(RequestShape{"GET", "bank"}.CacheToDisk().IgnoreFrozen().Hits(hits).Helpers(helpers),
//                                options, std::move(onError), std::move(onSuccess), std::move(onCached));
//
// Builders whose request the back-end client drives itself (the player's
// creation) use Make and FillArgs and queue the request on the server.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"
#include "server/server/Request.h"

namespace TBServer::Requests {

// What a builder fixes about its request, written either with designated
// initialisers, {.method = "PUT", .endpoint = "gdpr", .action = "consent"},
// or as {"GET", "bank"} followed by chained setters.
struct RequestShape {
    RequestShape& Object(std::string id) {
        uriObject = std::move(id);
        return *this;
    }
    RequestShape& Action(std::string name) {
        action = std::move(name);
        return *this;
    }
    RequestShape& CacheToDisk() {
        cacheToDisk = true;
        return *this;
    }
    RequestShape& IgnoreFrozen() {
        ignoreFrozenRequestsFlag = true;
        return *this;
    }
    RequestShape& RetryFromDisk() {
        retryRequestFromDisk = true;
        return *this;
    }
    RequestShape& ForceDo() {
        forceDoRequest = true;
        return *this;
    }
    RequestShape& Hits(std::shared_ptr<Server::CacheSearchCriteria> criteria) {
        hitCacheSearch = std::move(criteria);
        return *this;
    }
    RequestShape& Helpers(std::vector<std::shared_ptr<Server::CacheSearchCriteria>> criteria) {
        helperCacheSearch = std::move(criteria);
        return *this;
    }

    std::string method = "GET";
    std::string endpoint = {};
    std::string uriObject = {};
    std::string action = {};
    bool cacheToDisk = false;
    bool ignoreFrozenRequestsFlag = false;
    bool retryRequestFromDisk = false;
    bool forceDoRequest = false;
    std::shared_ptr<Server::CacheSearchCriteria> hitCacheSearch = {};
    std::vector<std::shared_ptr<Server::CacheSearchCriteria>> helperCacheSearch = {};
};

class RequestBuilder {
public:
    // The request so described, with empty arguments.
    static std::shared_ptr<Server::Request> Make(const RequestShape& shape);
    // The options' arguments added to the request's argument table.
    static void FillArgs(Server::Request& request, const BaseOptions& options);
    // Make, FillArgs, then the facade's AddRequest; answers the queue key,
    // or empty text when the back-end client is not there.
    static std::string Add(const RequestShape& shape, const BaseOptions& options, Server::ErrorCallback errorCallback,
                           Server::ResponseCallback successCallback, Server::ResponseCallback cacheCallback = nullptr);

    // The answer time-out handed with every catalogue request: none.
    static constexpr float NO_RESPONSE_TIMEOUT = -1.0f;
};

}  // namespace TBServer::Requests
