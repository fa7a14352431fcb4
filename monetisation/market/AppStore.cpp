/*
 * Leads the store from set-up to purchases through one of three states: nothing started, a service
 * in m_starting, or a ready service in m_storeController. FetchProducts picks its path by that
 * state, and the store's answers move it on. Look-ups, purchases and restores do nothing until the
 * service is ready. The object must be held by a shared_ptr, since the store and the restore
 * callback are given weak references to it.
 */
#include "monetisation/market/AppStore.h"

#include <utility>

#include "platform/device/Device.h"
#include "platform/frame/Log.h"

namespace TBMarket::Market {

namespace {

const char* ReasonText(platform::store::InitializationFailureReason reason) {
    using platform::store::InitializationFailureReason;
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the named reasons, so the log line still gets a text.
    return "Unknown";
}

}  // namespace

using platform::store::ProcessingResult;
using platform::store::ProductDefinition;
using platform::store::ProductType;

void AppStore::FetchProducts(std::vector<std::string> nonConsumables, std::vector<std::string> consumables,
                             std::vector<std::string> subscriptions) {
    ProductIds ids{std::move(nonConsumables), std::move(consumables), std::move(subscriptions)};
    if (IsInitialized()) {
        // A ready store is not set up again: the delegate gets the products it already holds, and
        // the new ids are not passed on.
        if (m_delegate != nullptr) m_delegate->OnFetchedAppStoreProducts(m_storeController->Products());
        return;
    }
    if (m_starting != nullptr) {
        // Overwrites any fetch already waiting, so of three fetches made during one set-up only
        // the third one's ids remain.
        m_waitingFetch = std::move(ids);
        return;
    }
    StartSetUp(ids);
}

void AppStore::StartSetUp(const ProductIds& ids) {
    std::vector<ProductDefinition> products;
    for (const std::string& id : ids.nonConsumables) products.push_back({id, ProductType::NonConsumable});
    for (const std::string& id : ids.consumables) products.push_back({id, ProductType::Consumable});
    for (const std::string& id : ids.subscriptions) products.push_back({id, ProductType::Subscription});
    // Stored before Initialize is called, so an answer given inside that call already finds the
    // service here.
    m_starting = platform::store::StoreService::Get();
    m_starting->Initialize(weak_from_this(), std::move(products));
}

std::optional<AppStore::StoreProduct> AppStore::GetProduct(const std::string& productID) const {
    if (!IsInitialized()) return std::nullopt;
    for (const StoreProduct& product : m_storeController->Products()) {
        if (product.id == productID) return product;
    }
    return std::nullopt;
}

void AppStore::BuyProductID(const std::string& productId) {
    const std::optional<StoreProduct> product = GetProduct(productId);
    // An unknown or unavailable product ends here without a call to the delegate.
    if (!product || !product->availableToPurchase) return;
    m_storeController->InitiatePurchase(productId);
}

void AppStore::RestorePurchases() {
    if (!IsInitialized() || !OnApplePlatform()) return;
    m_storeController->RestoreTransactions([weak = weak_from_this()](bool restored) {
        const auto self = weak.lock();
        // Only a failed restore is reported from here. The lock also covers an adapter that was
        // destroyed while the store was working.
        if (self == nullptr || restored || self->m_delegate == nullptr) return;
        self->m_delegate->OnAppStorePurchasedFailed(RESTORE_FAILED_REASON);
    });
}

bool AppStore::OnApplePlatform() {
    const std::string name = platform::Device::GetPlatformName();
    return name == "IPhonePlayer" || name == "OSXPlayer";
}

void AppStore::OnInitialized() {
    // The service becomes the controller before the delegate is called, so the delegate can
    // already look products up from inside its callback.
    m_storeController = std::exchange(m_starting, nullptr);
    if (m_storeController == nullptr) m_storeController = platform::store::StoreService::Get();
    // The waiting fetch is answered by this one collection.
    m_waitingFetch.reset();
    if (m_delegate != nullptr) m_delegate->OnFetchedAppStoreProducts(m_storeController->Products());
}

void AppStore::OnInitializeFailed(platform::store::InitializationFailureReason reason) {
    platform::Log::Warning(std::string(kTypeName) + ": the store could not be set up (" + ReasonText(reason) + ")");
    m_starting = nullptr;
    if (!m_waitingFetch) return;
    const ProductIds ids = std::move(*m_waitingFetch);
    // Emptied before the next set-up starts, so another failure does not retry the same ids: each
    // waiting fetch gets one attempt.
    m_waitingFetch.reset();
    StartSetUp(ids);
}

ProcessingResult AppStore::ProcessPurchase(const StoreProduct& purchased) {
    if (m_delegate == nullptr) return ProcessingResult::Pending;
    return m_delegate->OnAppStorePurchasedComplete(purchased) ? ProcessingResult::Complete : ProcessingResult::Pending;
}

void AppStore::OnPurchaseFailed(const StoreProduct& /*product*/, platform::store::PurchaseFailureReason reason) {
    if (m_delegate != nullptr) m_delegate->OnAppStorePurchasedFailed(platform::store::ReasonName(reason));
}

}  // namespace TBMarket::Market
