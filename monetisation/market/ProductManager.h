// The market's product catalogue and its purchases. The catalogue is the
// back end's products answer merged with the prices the platform store
// reports; a store product is bought through the store, any other is paid
// from the bank and journalled in the ledger. Store purchases completed on
// this device are saved ("products_restore") and their non-consumable items
// granted again whenever the catalogue arrives. One purchase runs at a time,
// and every caller of BuyProduct hears exactly once how it ended. Main
// thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "monetisation/market/AppStore.h"
#include "monetisation/market/RestoreProductsData.h"
#include "server/requests/ProductServer.h"

namespace TBAnalytics::Analytics {
class AnalyticsHandler;
}

namespace TBServer::Requests {
class Product;
class ProductCategory;
}  // namespace TBServer::Requests

namespace TBMarket::Market {

class InventoryItemManager;
class MarketManager;
class SpecialOfferManager;

class ProductManager : public TBServer::Requests::ProductServer::IDelegate, public AppStore::IDelegate {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.ProductManager";
    static constexpr const char* RESTORE_PREFS_KEY = RestoreProductsData::RESTORE_PREFS_KEY;
    static constexpr const char* SOFT_PURCHASE_CONTEXT = "purchase_with_soft_currency";

    enum class PurchaseResult { NONE = 0, SUCCESS = 1, SUCCESS_APP_STORE = 2, CANNOT_AFFORD = 3, ERROR = 4 };

    using Product = TBServer::Requests::Product;
    using ProductCategory = TBServer::Requests::ProductCategory;
    using ResponseObjectHandler = TBServer::Server::ResponseObjectHandler;
    using PurchaseCallback = std::function<void(std::shared_ptr<Product>, PurchaseResult)>;

    ProductManager();
    ~ProductManager() override;
    ProductManager(const ProductManager&) = delete;
    ProductManager& operator=(const ProductManager&) = delete;

    // The managers and the market own this one and outlive it.
    void Initialise(InventoryItemManager& inventoryItemManager, SpecialOfferManager& specialOfferManager,
                    MarketManager& marketManager);

    void SetAnalyticsHandler(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler) {
        m_analyticsHandler = std::move(analyticsHandler);
    }
    const std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler>& GetAnalyticsHandler() const {
        return m_analyticsHandler;
    }

    std::shared_ptr<Product> GetProductWithClientID(const std::string& clientID) const;
    std::shared_ptr<Product> GetProductWithCode(const std::string& code) const;
    std::shared_ptr<Product> GetStoreVerifiedProduct(const std::string& productCode) const;
    bool HasProducts() const { return !m_drelkProducts.empty(); }
    std::vector<std::shared_ptr<Product>> GetAllShopProducts(bool includeInactive) const;
    std::vector<std::shared_ptr<Product>> GetAllShopProducts(const std::string& category, bool includeInactive) const;

    // The callback hears the outcome exactly once: at once for no product,
    // while another purchase runs, or for a store product the store has not
    // verified (ERROR), and for a purchase for coins; later for a store one.
    void BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback);
    // Ignored while a purchase runs.
    void RestorePurchases(PurchaseCallback finishedCallback);
    void GetServerProducts(int32_t cacheTimeOut);

    void GetProductsSuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void GetProductsFail() override {}

    void OnFetchedAppStoreProducts(const std::vector<AppStore::StoreProduct>& products) override;
    bool OnAppStorePurchasedComplete(const AppStore::StoreProduct& storeProduct) override;
    void OnAppStorePurchasedFailed(const std::string& failureReason) override;

    // State read by the market and tests.
    const std::vector<std::shared_ptr<Product>>& GetProducts() const { return m_drelkProducts; }
    const std::optional<RestoreProductsData>& GetProductsToRestore() const { return m_productsToRestore; }
    const std::shared_ptr<Product>& GetPurchaseInProgress() const { return m_purchaseInProgress; }

private:
    void HandleNewPlayer();
    void GetCategories(const ResponseObjectHandler& handler);
    void TryFetchProducts(const ResponseObjectHandler& handler);
    void AddAllRestoreDataToClientInventory();
    void BuyIAPProductInternal(const std::shared_ptr<Product>& product, PurchaseCallback finishedCallback);
    void BuySoftCurrencyProductInternal(const std::shared_ptr<Product>& product, PurchaseCallback finishedCallback);
    void FinishedPurchaseRoutine(PurchaseResult result);
    // A store product's side effects in the ledger: currencies as bank
    // records, everything else as inventory records.
    void JournalStoreGrant(const Product& product);
    void SaveStorePurchase(const AppStore::StoreProduct& storeProduct, bool restore);
    bool IsStoreVerified(const std::string& code) const;

    std::shared_ptr<AppStore> m_appStore;
    std::optional<RestoreProductsData> m_productsToRestore;
    PurchaseCallback m_finishedCallback;
    std::unique_ptr<TBServer::Requests::ProductServer> m_productServer;
    std::vector<std::shared_ptr<Product>> m_storeVerifiedProducts;
    std::vector<std::shared_ptr<Product>> m_drelkProducts;
    std::map<std::string, std::shared_ptr<ProductCategory>> m_productCategories;
    std::shared_ptr<Product> m_purchaseInProgress;
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> m_analyticsHandler;
    InventoryItemManager* m_inventoryItemManager = nullptr;
    SpecialOfferManager* m_specialOfferManager = nullptr;
    MarketManager* m_marketManager = nullptr;
    TBCore::Events::Subscription m_onNewPlayer;
};

}  // namespace TBMarket::Market
