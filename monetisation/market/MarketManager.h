// The market's one entry: balances, affordability, currency transactions,
// catalogue look-ups, purchases, restores, ownership, special offers and
// subscription pop-ups, each forwarded to one of the six managers it owns.
// Before Initialise, and for what has not arrived yet, it answers 0, false
// or null. Balances and amounts are 64-bit. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "monetisation/market/ProductManager.h"

namespace TBServer::Requests {
class Product;
}

namespace TBAnalytics::Analytics {
class AnalyticsHandler;
}

namespace TBMarket::Market {

class BankManager;
class InventoryItemManager;
class MutationHistoryManager;
class SpecialOfferManager;
class SubscriptionManager;

class MarketManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.MarketManager";

    // What the scene's market interface supplies.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Resource paths of the pop-up templates; none when not set.
        virtual std::optional<std::string> GetSpecialOfferTemplate() const = 0;
        virtual std::optional<std::string> GetSubscriptionFullScreenTemplate() const = 0;
        // Must be on before any subscription pop-up shows.
        virtual bool GetSubscriptionsClientSwitchEnabled() const = 0;
    };

    using Product = TBServer::Requests::Product;
    using PurchaseCallback = ProductManager::PurchaseCallback;

    MarketManager();
    virtual ~MarketManager();
    MarketManager(const MarketManager&) = delete;
    MarketManager& operator=(const MarketManager&) = delete;

    // Creates the six managers and initialises them in the market's order.
    void Initialise(IDelegate* del);
    void SetAnalyticsHandler(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler);

    // Null before Initialise.
    ProductManager* GetProductManager() const { return m_productManager.get(); }
    BankManager* GetBankManager() const { return m_bankManager.get(); }
    InventoryItemManager* GetInventoryItemManager() const { return m_inventoryItemManager.get(); }
    MutationHistoryManager* GetMutationHistoryManager() const { return m_mutationHistoryManager.get(); }

    // The bank's balance plus the ledger's pending sum, never below 0.
    int64_t GetBalanceForCurrency(const std::string& currencyCode) const;
    bool CanAffordProduct(const std::shared_ptr<Product>& product) const;
    // Journals the change in the ledger; 0 journals nothing.
    void DoCurrencyTransaction(const std::string& currencyCode, int64_t amount, const std::string& description);
    // This and BuyNoAds are virtual so that a test market can own the
    // product and answer a purchase.
    virtual bool HasPurchasedNoAds() const;
    bool HasPurchasedProduct(const std::shared_ptr<Product>& product) const;
    bool GetSubscribed() const;
    bool HasPurchasedProductWithClientID(const std::string& clientID) const;
    std::shared_ptr<Product> GetProductWithClientID(const std::string& clientID) const;
    std::shared_ptr<Product> GetProductWithCode(const std::string& code) const;
    // Without a no-ads product the callback hears ERROR at once.
    virtual void BuyNoAds(PurchaseCallback finishedCallback);
    void BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback);
    void RestorePurchases(PurchaseCallback finishedCallback);
    void TryToShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopups);
    bool TryShowGameSubscriptionPopUp();
    bool ShowUserRequestedSubscriptionFullScreenPopUp();
    bool GetSubscriptionsEnabled() const;
    bool TryShowBootSubscriptionPopUp();

private:
    // The no-ads product the settings name; null when they name none.
    std::shared_ptr<Product> NoAdsProduct() const;

    std::unique_ptr<ProductManager> m_productManager;
    std::unique_ptr<BankManager> m_bankManager;
    std::unique_ptr<InventoryItemManager> m_inventoryItemManager;
    std::unique_ptr<MutationHistoryManager> m_mutationHistoryManager;
    std::unique_ptr<SpecialOfferManager> m_specialOfferManager;
    std::unique_ptr<SubscriptionManager> m_subscriptionManager;
    // The scene's interface component; it stays in the first scene for the process.
    IDelegate* m_delegate = nullptr;
};

}  // namespace TBMarket::Market
