/*
 * Simulates a store in which every product asked for is on sale at one fixed price and no payment
 * is taken. A purchase is written to a file before it is delivered, and its line is removed once
 * the listener answers Complete or confirms it later. Lines still there are delivered again after
 * the next set-up. The file is the only record and is read afresh for each step. Delayed work
 * holds the store weakly, so a shared_ptr must own it.
 */
#include "platform/store/SimulatedStore.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/frame/Guid.h"
#include "platform/frame/Log.h"
#include "platform/frame/MainThread.h"
#include "platform/storage/Files.h"

namespace platform::store {

namespace {

// Runs `work` on the main thread this many frames from now.
void AfterFrames(int frames, std::function<void()> work) {
    // Each post uses up one frame: 3 posts a step with 2 left, then one with 1 left, which posts
    // the work itself. Zero or less counts as one.
    if (frames <= 1) {
        MainThread::Post(std::move(work));
        return;
    }
    // The lambda is mutable so that the work can be moved along; in a const one std::move would
    // copy it at each step.
    MainThread::Post([frames, work = std::move(work)]() mutable { AfterFrames(frames - 1, std::move(work)); });
}

std::string UnfinishedPath() { return Files::PersistentDataPath() + "/" + SimulatedStore::UNFINISHED_FILE; }

}  // namespace

void SimulatedStore::Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) {
    // m_starting covers the time until the posted BecomeReady runs. A repeated call is ignored
    // whole, so the first listener and products stay.
    if (m_ready || m_starting) return;
    m_starting = true;
    m_listener = std::move(listener);
    MainThread::Post([weak = weak_from_this(), products = std::move(products)]() mutable {
        if (const auto self = weak.lock()) self->BecomeReady(std::move(products));
    });
}

void SimulatedStore::BecomeReady(std::vector<ProductDefinition> products) {
    m_starting = false;
    m_ready = true;
    m_products.clear();
    for (const ProductDefinition& definition : products) {
        // Find searches the list being built, so the first definition of a repeated id wins.
        if (Find(definition.id) != nullptr) continue;
        m_products.push_back(StoreProduct{.id = definition.id,
                                          .type = definition.type,
                                          .availableToPurchase = true,
                                          .localizedPriceString = PRICE_TEXT,
                                          .isoCurrencyCode = CURRENCY,
                                          .localizedPrice = PRICE});
    }
    if (const auto listener = m_listener.lock()) listener->OnInitialized();
    // Comes after OnInitialized, so the listener knows the store is ready before old purchases
    // arrive. The loop walks a list already read, so Finish may rewrite the file meanwhile.
    for (const Unfinished& purchase : ReadUnfinished()) Deliver(purchase.productId, purchase.transactionID);
}

void SimulatedStore::InitiatePurchase(const std::string& productId) {
    // Before set-up every id counts as unknown and fails as unavailable.
    const StoreProduct* product = m_ready ? Find(productId) : nullptr;
    if (product == nullptr || !product->availableToPurchase) {
        const StoreProduct failed = product != nullptr ? *product : StoreProduct{.id = productId};
        // Captures the listener, not the store, so the failure is reported even if the store is
        // gone by then.
        MainThread::Post([weak = m_listener, failed] {
            if (const auto listener = weak.lock()) listener->OnPurchaseFailed(failed, PurchaseFailureReason::ProductUnavailable);
        });
        return;
    }
    // Paid from here on: the purchase is the player's even if the game dies before it is delivered.
    const std::string transactionID = "sim-" + Guid::NewGuid();
    std::vector<Unfinished> unfinished = ReadUnfinished();
    unfinished.push_back({productId, transactionID});
    WriteUnfinished(unfinished);
    // If the store is destroyed while this waits, the line stays in the file for a later set-up to
    // deliver.
    AfterFrames(PURCHASE_FRAMES, [weak = weak_from_this(), productId, transactionID] {
        if (const auto self = weak.lock()) self->Deliver(productId, transactionID);
    });
}

void SimulatedStore::Deliver(const std::string& productId, const std::string& transactionID) {
    const StoreProduct* product = Find(productId);
    const auto listener = m_listener.lock();
    // Returning here leaves the line in the file, so the purchase is offered again when a set-up
    // has both the product and a listener.
    if (product == nullptr || listener == nullptr) return;
    StoreProduct purchased = *product;
    purchased.transactionID = transactionID;
    purchased.receipt = "simulated-receipt:" + transactionID;
    // Any other answer keeps the line until ConfirmPendingPurchase.
    if (listener->ProcessPurchase(purchased) == ProcessingResult::Complete) Finish(transactionID);
}

void SimulatedStore::ConfirmPendingPurchase(const std::string& transactionID) { Finish(transactionID); }

void SimulatedStore::RestoreTransactions(std::function<void(bool)> done) {
    if (!done) return;
    MainThread::Post([done = std::move(done)] { done(true); });
}

// The pointer leads into m_products and is good only until BecomeReady rebuilds that list.
const StoreProduct* SimulatedStore::Find(const std::string& productId) const {
    const auto found = std::ranges::find(m_products, productId, &StoreProduct::id);
    return found != m_products.end() ? &*found : nullptr;
}

void SimulatedStore::Finish(const std::string& transactionID) {
    std::vector<Unfinished> unfinished = ReadUnfinished();
    const auto removed = std::erase_if(unfinished, [&](const Unfinished& u) { return u.transactionID == transactionID; });
    // An id that is unknown or already finished leaves the file untouched.
    if (removed > 0) WriteUnfinished(unfinished);
}

// One purchase a line: the product id and the transaction id, tab-separated.
std::vector<SimulatedStore::Unfinished> SimulatedStore::ReadUnfinished() const {
    std::vector<Unfinished> unfinished;
    const std::optional<std::string> text = Files::ReadAllText(UnfinishedPath());
    if (!text) return unfinished;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        // Skips a line with no tab, an empty product id or an empty transaction id.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        // For "no_ads", a tab and "sim-1", tab is 6: the first six characters are the product and
        // those from 7 on the transaction.
        unfinished.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return unfinished;
}

// Replaces the whole file; an empty list leaves an empty text, which reads back as no purchases.
void SimulatedStore::WriteUnfinished(const std::vector<Unfinished>& unfinished) const {
    std::string text;
    for (const Unfinished& purchase : unfinished) text += purchase.productId + "\t" + purchase.transactionID + "\n";
    if (!Files::WriteAllText(UnfinishedPath(), text)) Log::Error("SimulatedStore: the unfinished purchases could not be written");
}

}  // namespace platform::store
