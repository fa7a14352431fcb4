// A store for tests: it sells what the test lists, gets ready (or fails) on
// the next frame, and delivers or fails each purchase on the next frame as
// scripted, or holds them until the test says. It writes every call down as
// a line and keeps the purchases the listener has not finished, which it
// delivers again after a later set-up, as the platform's store does.
//
//     auto store = std::make_shared<platform::store::ScriptedStore>();
//     store->Sell({.id = "no_ads", .type = ProductType::NonConsumable, ...});
//     platform::store::StoreService::Set(store);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace platform::store {

class ScriptedStore final : public StoreService, public std::enable_shared_from_this<ScriptedStore> {
public:
    // A product the store reports; ids set up but not listed here are
    // reported unavailable. Prices need not be set.
    void Sell(StoreProduct product);
    // None: set-ups succeed (the default).
    void SetInitializeFailure(std::optional<InitializationFailureReason> reason) { m_initializeFailure = reason; }
    // False: set-ups wait for CompleteInitialize.
    void SetInitializeCompletes(bool completes) { m_initializeCompletes = completes; }
    void CompleteInitialize();
    // None: purchases are delivered (the default).
    void SetPurchaseFailure(std::optional<PurchaseFailureReason> reason) { m_purchaseFailure = reason; }
    // True: purchases wait for ReleasePurchases.
    void SetHoldPurchases(bool hold) { m_holdPurchases = hold; }
    void ReleasePurchases();
    // A purchase nobody asked for in this run (left from an earlier one),
    // delivered on the next frame.
    void DeliverUnasked(const std::string& productId);
    // A failure report with no purchase asked for, on the next frame.
    void FailUnasked(const std::string& productId, PurchaseFailureReason reason);
    // As a new run of the game meets the store: not set up, with the
    // purchases the last run left unfinished.
    void Relaunch();

    void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) override;
    bool IsInitialized() const override { return m_ready; }
    std::vector<StoreProduct> Products() const override { return m_products; }
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& transactionID) override;
    void RestoreTransactions(std::function<void(bool)> done) override;

    // "initialize NC=a,b C=c S=" (ids by kind), "purchase ID",
    // "complete TXN" or "pending TXN" (the listener's answers),
    // "confirm TXN", "restore".
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Delivered purchases the listener has not finished.
    const std::vector<StoreProduct>& Unfinished() const { return m_unfinished; }
    int InitializeCount() const { return m_initializeCount; }

private:
    void FinishInitialize();
    void Deliver(const std::string& productId);
    void Process(const StoreProduct& purchased);
    StoreProduct Reported(const ProductDefinition& definition) const;

    std::vector<StoreProduct> m_forSale;
    std::weak_ptr<StoreListener> m_listener;
    std::vector<ProductDefinition> m_definitions;
    std::vector<StoreProduct> m_products;
    std::vector<StoreProduct> m_unfinished;
    std::vector<std::string> m_held;
    std::vector<std::string> m_calls;
    std::optional<InitializationFailureReason> m_initializeFailure;
    std::optional<PurchaseFailureReason> m_purchaseFailure;
    bool m_initializeCompletes = true;
    bool m_initializeWaiting = false;
    bool m_holdPurchases = false;
    bool m_ready = false;
    int m_initializeCount = 0;
    int m_transactions = 0;
};

}  // namespace platform::store
