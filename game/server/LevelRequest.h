// Builder of the level-list request: GET "quillhaven/levels", kept on disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Server {
class CacheSearchCriteria;
}

namespace GameRequests {

class LevelRequest {
public:
    using Criteria = std::shared_ptr<TBServer::Server::CacheSearchCriteria>;
    using CriteriaList = std::vector<Criteria>;

    static constexpr const char* ENDPOINT = "quillhaven/levels";

    // Answers the queue key; empty when the back-end client is not there.
    static std::string GetLevels(const TBServer::Requests::BaseOptions& options, Criteria cacheSearch,
                                 CriteriaList helperCacheSearch, TBServer::Server::ErrorCallback errorCallback,
                                 TBServer::Server::ResponseCallback successCallback,
                                 TBServer::Server::ResponseCallback cacheCallback);
};

}  // namespace GameRequests
