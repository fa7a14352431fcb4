// The market: currencies, products, purchases, special offers and
// subscription offers. Until the catalogue and the store exist it owns
// nothing, knows no product, shows no offer and never completes a purchase:
// purchase callbacks are not called, as for a product that is missing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monetisation/market/ProductManager.h"

namespace TBServer::Requests {
class Product;
}

namespace TBMarket::Market {

class MarketManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.MarketManager";

    // What the scene's market interface supplies.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
    };

    using Product = TBServer::Requests::Product;
    using PurchaseCallback = std::function<void(std::shared_ptr<Product>, ProductManager::PurchaseResult)>;

    virtual ~MarketManager() = default;

    void Initialise(IDelegate* del);
    // Null before Initialise.
    ProductManager* GetProductManager() const { return m_productManager.get(); }

    int GetBalanceForCurrency(const std::string& currencyCode) const;
    bool CanAffordProduct(const std::shared_ptr<Product>& product) const;
    void DoCurrencyTransaction(const std::string& currencyCode, int amount, const std::string& description);
    // This and BuyNoAds are virtual so that a test market can own the
    // product and answer a purchase.
    virtual bool HasPurchasedNoAds() const;
    bool HasPurchasedProduct(const std::shared_ptr<Product>& product) const;
    bool GetSubscribed() const;
    bool HasPurchasedProductWithClientID(const std::string& clientID) const;
    std::shared_ptr<Product> GetProductWithClientID(const std::string& clientID) const;
    std::shared_ptr<Product> GetProductWithCode(const std::string& code) const;
    virtual void BuyNoAds(PurchaseCallback finishedCallback);
    void BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback);
    void RestorePurchases(PurchaseCallback finishedCallback);
    void TryToShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopups);
    bool TryShowGameSubscriptionPopUp();
    bool ShowUserRequestedSubscriptionFullScreenPopUp();
    bool GetSubscriptionsEnabled() const;
    bool TryShowBootSubscriptionPopUp();

private:
    // The scene's interface component; it stays in the first scene for the process.
    IDelegate* m_delegate = nullptr;
    std::unique_ptr<ProductManager> m_productManager;
};

}  // namespace TBMarket::Market
