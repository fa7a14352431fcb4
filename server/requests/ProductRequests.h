// The builder of the product catalogue request used by the product wrapper.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Server {
class CacheSearchCriteria;
}

namespace TBServer::Requests {

class ProductRequests {
public:
    // Adds nothing to the shared arguments.
    class GetProductsOptions : public BaseOptions {};

    // GET "products", kept on disk.
    static std::string GetProducts(const GetProductsOptions& options,
                                   std::shared_ptr<Server::CacheSearchCriteria> hitCacheSearch,
                                   std::vector<std::shared_ptr<Server::CacheSearchCriteria>> helperCacheSearch,
                                   Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                   Server::ResponseCallback cacheCallback);
};

}  // namespace TBServer::Requests
