// The platform store's in-app purchase service as the market uses it: set up
// with the product ids of each kind, then a product collection with prices,
// purchases and, on Apple platforms, restores. Every notification reaches
// the listener on the main thread, on a later frame, through the dispatcher;
// a listener that is gone by then hears nothing.
//
// A purchase stays unfinished until the listener answers Complete when it is
// delivered, or confirms it later: the store delivers every unfinished
// purchase again after its next set-up, so a purchase whose grant did not
// reach the disk is not lost. The service in use is the simulated store
// unless another is set (tests set a scripted one). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::store {

enum class ProductType { Consumable, NonConsumable, Subscription };

// Why a purchase failed, with the store's names.
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
// "UserCancelled" and so on.
const char* ReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

struct ProductDefinition {
    std::string id{};
    ProductType type = ProductType::Consumable;
};

struct StoreProduct {
    std::string id{};
    ProductType type = ProductType::Consumable;
    bool availableToPurchase = false;
    // The price as the player reads it ("€0,99").
    std::string localizedPriceString{};
    // ISO 4217 ("EUR").
    std::string isoCurrencyCode{};
    // The price as exact decimal text ("0.99"), never a binary fraction.
    std::string localizedPrice{};
    // Set on a delivered purchase; empty otherwise.
    std::string receipt{};
    std::string transactionID{};
};

enum class ProcessingResult {
    // The store finishes the purchase: consumed or acknowledged.
    Complete,
    // The store keeps it for ConfirmPendingPurchase or the next set-up.
    Pending,
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const StoreProduct& purchased) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class StoreService {
public:
    virtual ~StoreService() = default;

    // Starts a set-up with these products; the listener hears that the store
    // is ready or why it is not. Once ready, further calls do nothing.
    virtual void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) = 0;
    virtual bool IsInitialized() const = 0;
    // The collection, in the order the products were defined; empty until ready.
    virtual std::vector<StoreProduct> Products() const = 0;
    // Buys a product of the collection: delivered or failed on a later frame.
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Finishes a purchase that was answered Pending.
    virtual void ConfirmPendingPurchase(const std::string& transactionID) = 0;
    // Apple platforms only: earlier purchases are delivered again, then
    // `done` hears whether the restore went through.
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;

    static std::shared_ptr<StoreService> Get();
    // Null puts the simulated store back.
    static void Set(std::shared_ptr<StoreService> service);
};

}  // namespace platform::store
