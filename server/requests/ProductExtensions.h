// Look-ups over a product's costs and grants that never fail. Amounts are
// money, so 64-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TBServer::Requests {

class Product;

class ProductExtensions {
public:
    // The value of the first cost; -1 without costs.
    static int64_t GetCost(const std::shared_ptr<Product>& product);
    // The currency of the first cost; empty without costs.
    static std::string GetCostCurrency(const std::shared_ptr<Product>& product);
    // The code each side effect grants, in array order.
    static std::vector<std::string> GetInventoryItemCodes(const std::shared_ptr<Product>& product);
    // The total the side effects grant of the currency (codes compared exactly).
    static int64_t GetCurrencyQuantity(const std::shared_ptr<Product>& product, const std::string& currencyCode);
};

}  // namespace TBServer::Requests
