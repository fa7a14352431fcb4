// The program's stand-in for the platform store: it sells every product it
// is set up with at a fixed price in US dollars, gets ready on the next
// frame and completes each purchase PURCHASE_FRAMES frames after it was
// asked for. Purchases not yet finished by the listener are kept in a file
// of the persistent data folder, as a phone's store keeps them, and are
// delivered again after the next set-up, also in a later run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace platform::store {

class SimulatedStore final : public StoreService, public std::enable_shared_from_this<SimulatedStore> {
public:
    static constexpr int PURCHASE_FRAMES = 30;
    static constexpr const char* PRICE = "0.99";
    static constexpr const char* PRICE_TEXT = "$0.99";
    static constexpr const char* CURRENCY = "USD";
    static constexpr const char* UNFINISHED_FILE = "store_unfinished.txt";

    void Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) override;
    bool IsInitialized() const override { return m_ready; }
    std::vector<StoreProduct> Products() const override { return m_products; }
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& transactionID) override;
    // Nothing to restore: the simulated store is not an Apple one.
    void RestoreTransactions(std::function<void(bool)> done) override;

private:
    struct Unfinished {
        std::string productId;
        std::string transactionID;
    };

    void BecomeReady(std::vector<ProductDefinition> products);
    void Deliver(const std::string& productId, const std::string& transactionID);
    const StoreProduct* Find(const std::string& productId) const;
    void Finish(const std::string& transactionID);
    std::vector<Unfinished> ReadUnfinished() const;
    void WriteUnfinished(const std::vector<Unfinished>& unfinished) const;

    std::weak_ptr<StoreListener> m_listener;
    std::vector<StoreProduct> m_products;
    bool m_starting = false;
    bool m_ready = false;
};

}  // namespace platform::store
