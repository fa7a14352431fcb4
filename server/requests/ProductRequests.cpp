/*
 * Describes the catalogue fetch as a GET whose answer is kept on disk, then lets
 * RequestBuilder::Add make, fill and queue it. The cache searches travel inside the shape, while
 * group and cache time-out are read from the options.
 */
#include "server/requests/ProductRequests.h"

#include <utility>

#include "server/requests/Economy.h"
#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

std::string ProductRequests::GetProducts(const GetProductsOptions& options,
                                         std::shared_ptr<Server::CacheSearchCriteria> hitCacheSearch,
                                         std::vector<std::shared_ptr<Server::CacheSearchCriteria>> helperCacheSearch,
                                         Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                         Server::ResponseCallback cacheCallback) {
    // The setters return a reference to the temporary shape, which lives until this full
    // expression ends, so Add can take it by reference.
    return RequestBuilder::Add(RequestShape{"GET", Economy::PRODUCTS_ENDPOINT}
                                   .CacheToDisk()
                                   .Hits(std::move(hitCacheSearch))
                                   .Helpers(std::move(helperCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

}  // namespace TBServer::Requests
