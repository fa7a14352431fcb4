// Currencies, products, purchases, special offers and subscriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/facade/Brolvane.h"
#include "monetisation/market/ProductManager.h"

namespace TBCore {

// Callers reach the market through this class without holding the manager, and the aliases below
// let them name products and purchase results.
class Brolvane::MarketAccess {
public:
    using Product = TBServer::Requests::Product;
    using PurchaseResult = TBMarket::Market::ProductManager::PurchaseResult;
    using PurchaseCallback = std::function<void(std::shared_ptr<Product>, PurchaseResult)>;

    // Shares ownership of the manager, which may be null.
    explicit MarketAccess(std::shared_ptr<TBMarket::Market::MarketManager> marketManager);

    int64_t GetBalanceForCurrency(const std::string& currencyCode) const;
    bool CanAffordProduct(const std::shared_ptr<Product>& product) const;
    // The amount is signed and is passed on unchanged, with no check against the balance at this
    // level.
    void DoCurrencyTransaction(const std::string& currencyCode, int64_t amount, const std::string& description);
    bool HasPurchasedNoAds() const;
    bool HasPurchasedProduct(const std::shared_ptr<Product>& product) const;
    bool GetSubscribed() const;
    bool HasPurchasedProductWithClientID(const std::string& clientID) const;
    std::shared_ptr<Product> GetProductWithClientID(const std::string& clientID) const;
    // The product is shared with the caller and may be null.
    std::shared_ptr<Product> GetProductWithCode(const std::string& code) const;
    // The callback receives a product and a result, but only if a manager is there to take the
    // purchase.
    void BuyNoAds(PurchaseCallback finishedCallback);
    void BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback);
    void RestorePurchases(PurchaseCallback finishedCallback);
    // Returns nothing, unlike the two subscription pop-up calls below, so the caller can't tell
    // whether an offer appeared.
    void TryToShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopups);
    bool TryShowGameSubscriptionPopUp();
    bool ShowUserRequestedSubscriptionFullScreenPopUp();
    bool GetSubscriptionsEnabled() const;

private:
    std::shared_ptr<TBMarket::Market::MarketManager> m_marketManager;
};

}  // namespace TBCore
