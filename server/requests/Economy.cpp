/*
 * Turns each economy call into a RequestShape and passes it to RequestBuilder::Add with the
 * options and callbacks. The shape holds what is fixed for an endpoint: method, disk caching,
 * cache criteria and whether it ignores a freeze. The options hold what the caller may vary. The
 * reads are GET requests kept on disk, while the purchase is a POST that is not. Nothing is stored
 * here, and the key that Add answers goes back to the caller.
 */
#include "server/requests/Economy.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

// The bank and the inventory share one shape and differ only in endpoint, so a change to one
// probably concerns the other. Criteria and callbacks are taken by value and moved on. Each
// std::move touches a different parameter, so the unspecified evaluation order of the arguments
// does no harm.
std::string Economy::GetBank(const BaseOptions& options, Criteria hitCacheSearch, CriteriaList helperCacheSearch,
                             Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                             Server::ResponseCallback cacheCallback) {
    return RequestBuilder::Add(RequestShape{"GET", BANK_ENDPOINT}
                                   .CacheToDisk()
                                   .IgnoreFrozen()
                                   .Hits(std::move(hitCacheSearch))
                                   .Helpers(std::move(helperCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

// Takes no helper criteria, and without IgnoreFrozen it does not ask to be sent during a freeze,
// unlike the bank request.
std::string Economy::GetCurrencies(const BaseOptions& options, Criteria hitCacheSearch,
                                   Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                   Server::ResponseCallback cacheCallback) {
    return RequestBuilder::Add(RequestShape{"GET", CURRENCIES_ENDPOINT}.CacheToDisk().Hits(std::move(hitCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

std::string Economy::GetInventory(const BaseOptions& options, Criteria hitCacheSearch, CriteriaList helperCacheSearch,
                                  Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                  Server::ResponseCallback cacheCallback) {
    return RequestBuilder::Add(RequestShape{"GET", INVENTORY_ENDPOINT}
                                   .CacheToDisk()
                                   .IgnoreFrozen()
                                   .Hits(std::move(hitCacheSearch))
                                   .Helpers(std::move(helperCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

// Uses hit and helper criteria like the inventory request, but leaves out IgnoreFrozen.
std::string Economy::GetInventoryItems(const BaseOptions& options, Criteria hitCacheSearch,
                                       CriteriaList helperCacheSearch, Server::ErrorCallback errorCallback,
                                       Server::ResponseCallback successCallback,
                                       Server::ResponseCallback cacheCallback) {
    return RequestBuilder::Add(RequestShape{"GET", INVENTORY_ITEMS_ENDPOINT}
                                   .CacheToDisk()
                                   .Hits(std::move(hitCacheSearch))
                                   .Helpers(std::move(helperCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

// Same shape as the currencies request, with another endpoint.
std::string Economy::GetProducts(const BaseOptions& options, Criteria hitCacheSearch,
                                 Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                 Server::ResponseCallback cacheCallback) {
    return RequestBuilder::Add(RequestShape{"GET", PRODUCTS_ENDPOINT}.CacheToDisk().Hits(std::move(hitCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

// The product code becomes the object part of the path: "gems" gives POST products/gems/purchase.
// There is no cache callback, cache criteria or disk copy, so an earlier purchase's answer is not
// kept on disk by this request.
std::string Economy::RequestPurchase(const std::string& productCode, const BaseOptions& options,
                                     Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback) {
    return RequestBuilder::Add(
        RequestShape{"POST", PRODUCTS_ENDPOINT}.Object(productCode).Action(PURCHASE_ACTION).IgnoreFrozen(), options,
        std::move(errorCallback), std::move(successCallback));
}

}  // namespace TBServer::Requests
