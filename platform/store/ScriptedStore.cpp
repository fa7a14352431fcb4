/*
 * Plays the store's side of a purchase by script, turning calls into listener callbacks and a
 * written record. Set-up builds the product list from the definitions and what is for sale; a
 * purchase then goes through Deliver, which settles success or failure, and on to Process, which
 * asks the listener. What the listener leaves pending stays in a list that outlives Relaunch and
 * is offered again by the next successful set-up. Posted work holds the store weakly, so it must
 * be owned by a shared_ptr or that work does nothing.
 */
#include "platform/store/ScriptedStore.h"

#include <algorithm>
#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::store {

namespace {

std::string IdsOfKind(const std::vector<ProductDefinition>& definitions, ProductType type) {
    std::string ids;
    for (const ProductDefinition& definition : definitions) {
        if (definition.type != type) continue;
        if (!ids.empty()) ids += ",";
        ids += definition.id;
    }
    return ids;
}

}  // namespace

// Selling an id again replaces its entry. Products already reported stay as they were until the
// next set-up rebuilds them.
void ScriptedStore::Sell(StoreProduct product) {
    std::erase_if(m_forSale, [&](const StoreProduct& p) { return p.id == product.id; });
    m_forSale.push_back(std::move(product));
}

void ScriptedStore::Initialize(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products) {
    ++m_initializeCount;
    m_calls.push_back("initialize NC=" + IdsOfKind(products, ProductType::NonConsumable) +
                      " C=" + IdsOfKind(products, ProductType::Consumable) +
                      " S=" + IdsOfKind(products, ProductType::Subscription));
    // A call on a store that is ready is still counted and written down, but the first listener
    // and definitions stay.
    if (m_ready) return;
    m_listener = std::move(listener);
    m_definitions = std::move(products);
    if (!m_initializeCompletes) {
        m_initializeWaiting = true;
        return;
    }
    MainThread::Post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->FinishInitialize();
    });
}

// Finishes within this call, not on the next frame; does nothing unless a set-up is waiting.
void ScriptedStore::CompleteInitialize() {
    if (!m_initializeWaiting) return;
    m_initializeWaiting = false;
    FinishInitialize();
}

void ScriptedStore::FinishInitialize() {
    const auto listener = m_listener.lock();
    // Read when the set-up finishes, so a test can still change it after Initialize. A failure
    // leaves the store not ready, and Initialize can be tried again.
    if (m_initializeFailure) {
        if (listener) listener->OnInitializeFailed(*m_initializeFailure);
        return;
    }
    m_ready = true;
    m_products.clear();
    for (const ProductDefinition& definition : m_definitions) m_products.push_back(Reported(definition));
    if (listener) listener->OnInitialized();
    // Unfinished purchases of an earlier set-up come again.
    const std::vector<StoreProduct> again = std::exchange(m_unfinished, {});
    // The list was emptied first because Process appends whatever stays pending to m_unfinished,
    // which must not grow while it is walked.
    for (const StoreProduct& purchased : again) Process(purchased);
}

// The type asked for in the definition wins over the type given to Sell.
StoreProduct ScriptedStore::Reported(const ProductDefinition& definition) const {
    const auto found = std::ranges::find(m_forSale, definition.id, &StoreProduct::id);
    if (found == m_forSale.end()) return StoreProduct{.id = definition.id, .type = definition.type};
    StoreProduct product = *found;
    product.type = definition.type;
    return product;
}

void ScriptedStore::InitiatePurchase(const std::string& productId) {
    m_calls.push_back("purchase " + productId);
    if (m_holdPurchases) {
        m_held.push_back(productId);
        return;
    }
    MainThread::Post([weak = weak_from_this(), productId] {
        if (const auto self = weak.lock()) self->Deliver(productId);
    });
}

// Delivers within this call. Taking the list first means a purchase the listener starts meanwhile
// is held for the next release.
void ScriptedStore::ReleasePurchases() {
    for (const std::string& productId : std::exchange(m_held, {})) Deliver(productId);
}

void ScriptedStore::Deliver(const std::string& productId) {
    const auto found = std::ranges::find(m_products, productId, &StoreProduct::id);
    const StoreProduct product = found != m_products.end() ? *found : StoreProduct{.id = productId};
    // A scripted failure comes before the product checks and gives its own reason. Before set-up
    // the list is empty, so every id fails as ProductUnavailable.
    if (m_purchaseFailure || found == m_products.end() || !product.availableToPurchase) {
        const PurchaseFailureReason reason = m_purchaseFailure.value_or(PurchaseFailureReason::ProductUnavailable);
        if (const auto listener = m_listener.lock()) listener->OnPurchaseFailed(product, reason);
        return;
    }
    StoreProduct purchased = product;
    // Only successful deliveries count up: the first gets "txn-1" and "receipt-txn-1". Relaunch
    // keeps the counter, so ids do not repeat across runs.
    purchased.transactionID = "txn-" + std::to_string(++m_transactions);
    purchased.receipt = "receipt-" + purchased.transactionID;
    Process(purchased);
}

void ScriptedStore::DeliverUnasked(const std::string& productId) {
    MainThread::Post([weak = weak_from_this(), productId] {
        if (const auto self = weak.lock()) self->Deliver(productId);
    });
}

void ScriptedStore::FailUnasked(const std::string& productId, PurchaseFailureReason reason) {
    MainThread::Post([weak = weak_from_this(), productId, reason] {
        const auto self = weak.lock();
        const auto listener = self != nullptr ? self->m_listener.lock() : nullptr;
        if (listener) listener->OnPurchaseFailed(StoreProduct{.id = productId}, reason);
    });
}

void ScriptedStore::Relaunch() {
    m_ready = false;
    m_initializeWaiting = false;
    m_products.clear();
    m_listener.reset();
}

void ScriptedStore::Process(const StoreProduct& purchased) {
    const auto listener = m_listener.lock();
    // With nobody to ask, the purchase is kept for a later set-up and no line is written.
    if (listener == nullptr) {
        m_unfinished.push_back(purchased);
        return;
    }
    const ProcessingResult result = listener->ProcessPurchase(purchased);
    const bool complete = result == ProcessingResult::Complete;
    m_calls.push_back((complete ? "complete " : "pending ") + purchased.transactionID);
    if (!complete) m_unfinished.push_back(purchased);
}

void ScriptedStore::ConfirmPendingPurchase(const std::string& transactionID) {
    m_calls.push_back("confirm " + transactionID);
    // An unknown id removes nothing, though the call is still written down.
    std::erase_if(m_unfinished, [&](const StoreProduct& p) { return p.transactionID == transactionID; });
}

void ScriptedStore::RestoreTransactions(std::function<void(bool)> done) {
    m_calls.push_back("restore");
    if (!done) return;
    MainThread::Post([done = std::move(done)] { done(true); });
}

}  // namespace platform::store
