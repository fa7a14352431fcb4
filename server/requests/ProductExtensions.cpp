/*
 * Answers questions about a product's price and grants without failing on absent data. The price
 * look-ups go through FirstCost and ignore further costs, while the grant look-ups walk all side
 * effects and skip null entries.
 */
#include "server/requests/ProductExtensions.h"

#include <cstdint>

#include "server/requests/Product.h"

namespace TBServer::Requests {

namespace {

// The first cost, when the product has one; a first entry that was not a
// table counts as no cost.
const Product::Cost* FirstCost(const std::shared_ptr<Product>& product) {
    if (product == nullptr || !product->costs || product->costs->empty()) return nullptr;
    return product->costs->front().get();
}

}  // namespace

int64_t ProductExtensions::GetCost(const std::shared_ptr<Product>& product) {
    const Product::Cost* cost = FirstCost(product);
    // A cost of 0 is returned as 0, so -1 and not 0 marks the lack of a cost.
    return cost != nullptr ? cost->value : -1;
}

std::string ProductExtensions::GetCostCurrency(const std::shared_ptr<Product>& product) {
    const Product::Cost* cost = FirstCost(product);
    // A cost without a code gives empty text too, so an empty answer does not prove that there is
    // no cost.
    if (cost == nullptr || !cost->relatedCode) return {};
    return *cost->relatedCode;
}

std::vector<std::string> ProductExtensions::GetInventoryItemCodes(const std::shared_ptr<Product>& product) {
    std::vector<std::string> codes;
    if (product == nullptr || !product->sideEffects) return codes;
    for (const auto& sideEffect : *product->sideEffects) {
        if (sideEffect == nullptr) continue;
        // A grant without a code adds empty text, and currency codes are listed as well, since
        // relatedObjectType is not looked at.
        codes.push_back(sideEffect->relatedCode.value_or(std::string()));
    }
    return codes;
}

int64_t ProductExtensions::GetCurrencyQuantity(const std::shared_ptr<Product>& product,
                                               const std::string& currencyCode) {
    int64_t total = 0;
    if (product == nullptr || !product->sideEffects) return total;
    for (const auto& sideEffect : *product->sideEffects) {
        // A grant without a code equals no text, not even an empty one. Grants of 100 "gold", 1
        // "hat" and 50 "gold" give 150 for "gold".
        if (sideEffect == nullptr || sideEffect->relatedCode != currencyCode) continue;
        // Saturates rather than wrapping on absurd grants.
        if (__builtin_add_overflow(total, sideEffect->quantity, &total)) {
            // A sum can overflow only in the direction of the amount being added, so its sign
            // picks the limit. Later grants are then no longer counted.
            return sideEffect->quantity > 0 ? INT64_MAX : INT64_MIN;
        }
    }
    return total;
}

}  // namespace TBServer::Requests
