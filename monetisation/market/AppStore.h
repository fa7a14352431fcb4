// The market's one road to the platform store: sets the store up with the
// catalogue's product ids, buys by id, restores on Apple platforms, and
// turns the store's notifications into calls on its delegate, the product
// manager. It keeps no purchase state. One set-up runs at a time: a fetch
// made while the store starts waits for it and is answered when it is
// ready, or starts the next set-up when it failed. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace TBMarket::Market {

class AppStore : public platform::store::StoreListener, public std::enable_shared_from_this<AppStore> {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.AppStore";
    static constexpr const char* RESTORE_FAILED_REASON = "restore purchase";

    using StoreProduct = platform::store::StoreProduct;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void OnFetchedAppStoreProducts(const std::vector<StoreProduct>& products) = 0;
        // True once the grant is on disk; only then is the store told the
        // purchase is processed, otherwise it delivers the purchase again.
        virtual bool OnAppStorePurchasedComplete(const StoreProduct& product) = 0;
        virtual void OnAppStorePurchasedFailed(const std::string& failureReason) = 0;
    };

    // The delegate owns the adapter and outlives it.
    void Initialise(IDelegate& del) { m_delegate = &del; }
    bool IsInitialized() const { return m_storeController != nullptr; }

    void FetchProducts(std::vector<std::string> nonConsumables, std::vector<std::string> consumables,
                       std::vector<std::string> subscriptions);
    // None before the store is ready.
    std::optional<StoreProduct> GetProduct(const std::string& productID) const;
    void BuyProductID(const std::string& productId);
    void RestorePurchases();

    void OnInitialized() override;
    void OnInitializeFailed(platform::store::InitializationFailureReason reason) override;
    platform::store::ProcessingResult ProcessPurchase(const StoreProduct& purchased) override;
    void OnPurchaseFailed(const StoreProduct& product, platform::store::PurchaseFailureReason reason) override;

private:
    struct ProductIds {
        std::vector<std::string> nonConsumables;
        std::vector<std::string> consumables;
        std::vector<std::string> subscriptions;
    };

    void StartSetUp(const ProductIds& ids);
    static bool OnApplePlatform();

    IDelegate* m_delegate = nullptr;
    // Set when the store is ready, for the rest of the process.
    std::shared_ptr<platform::store::StoreService> m_storeController;
    // The service being set up, until it answers.
    std::shared_ptr<platform::store::StoreService> m_starting;
    // The ids of the latest fetch made while a set-up ran.
    std::optional<ProductIds> m_waitingFetch;
};

}  // namespace TBMarket::Market
