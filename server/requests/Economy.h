// Builders of the economy's requests: bank, currencies, inventory, the item
// catalogue, products and a purchase. Each answers the queue key (empty
// when the back-end client is not there).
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

class Economy {
public:
    using Criteria = std::shared_ptr<Server::CacheSearchCriteria>;
    using CriteriaList = std::vector<Criteria>;

    static constexpr const char* BANK_ENDPOINT = "bank";
    static constexpr const char* CURRENCIES_ENDPOINT = "currencies";
    static constexpr const char* INVENTORY_ENDPOINT = "inventory";
    static constexpr const char* INVENTORY_ITEMS_ENDPOINT = "inventory-items";
    static constexpr const char* PRODUCTS_ENDPOINT = "products";
    static constexpr const char* PURCHASE_ACTION = "purchase";

    // Kept on disk and sent while requests are frozen.
    static std::string GetBank(const BaseOptions& options, Criteria hitCacheSearch, CriteriaList helperCacheSearch,
                               Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                               Server::ResponseCallback cacheCallback);
    // Kept on disk.
    static std::string GetCurrencies(const BaseOptions& options, Criteria hitCacheSearch,
                                     Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                     Server::ResponseCallback cacheCallback);
    // Kept on disk and sent while requests are frozen.
    static std::string GetInventory(const BaseOptions& options, Criteria hitCacheSearch, CriteriaList helperCacheSearch,
                                    Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                    Server::ResponseCallback cacheCallback);
    // Kept on disk.
    static std::string GetInventoryItems(const BaseOptions& options, Criteria hitCacheSearch,
                                         CriteriaList helperCacheSearch, Server::ErrorCallback errorCallback,
                                         Server::ResponseCallback successCallback,
                                         Server::ResponseCallback cacheCallback);
    // Kept on disk; hit criteria only.
    static std::string GetProducts(const BaseOptions& options, Criteria hitCacheSearch,
                                   Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback,
                                   Server::ResponseCallback cacheCallback);
    // POST products/{code}/purchase, sent while requests are frozen.
    static std::string RequestPurchase(const std::string& productCode, const BaseOptions& options,
                                       Server::ErrorCallback errorCallback, Server::ResponseCallback successCallback);
};

}  // namespace TBServer::Requests
