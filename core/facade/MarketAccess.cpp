/*
 * Passes currency, product, purchase, offer and subscription calls to the market manager and adds
 * no rules of its own. Every forwarding method tests the manager first; without one, queries
 * answer zero, false or null, and actions do nothing. These fallbacks look the same as real
 * answers, so a false or a zero doesn't prove that the market was asked.
 */
#include "core/facade/MarketAccess.h"

#include "core/facade/AssignIfEmpty.h"
#include "monetisation/market/MarketManager.h"

namespace TBCore {

Brolvane::MarketAccess::MarketAccess(std::shared_ptr<TBMarket::Market::MarketManager> marketManager) {
    FacadeDetail::AssignIfEmpty(m_marketManager, std::move(marketManager));
}

int64_t Brolvane::MarketAccess::GetBalanceForCurrency(const std::string& currencyCode) const {
    // Zero is also a real balance, so it shouldn't be taken as proof that the player has spent
    // everything.
    if (m_marketManager == nullptr) return 0;
    return m_marketManager->GetBalanceForCurrency(currencyCode);
}

bool Brolvane::MarketAccess::CanAffordProduct(const std::shared_ptr<Product>& product) const {
    // Without a manager nothing is affordable, not even a product that costs nothing.
    if (m_marketManager == nullptr) return false;
    return m_marketManager->CanAffordProduct(product);
}

void Brolvane::MarketAccess::DoCurrencyTransaction(const std::string& currencyCode, int64_t amount,
                                                   const std::string& description) {
    // The transaction is lost, not queued, when there is no manager. As nothing is returned, a
    // caller that must know the outcome has to compare GetBalanceForCurrency before and after.
    if (m_marketManager == nullptr) return;
    m_marketManager->DoCurrencyTransaction(currencyCode, amount, description);
}

bool Brolvane::MarketAccess::HasPurchasedNoAds() const {
    // Without a manager a player who did buy this reads as one who didn't, so the answer shouldn't
    // be saved as a lasting fact.
    if (m_marketManager == nullptr) return false;
    return m_marketManager->HasPurchasedNoAds();
}

bool Brolvane::MarketAccess::HasPurchasedProduct(const std::shared_ptr<Product>& product) const {
    if (m_marketManager == nullptr) return false;
    return m_marketManager->HasPurchasedProduct(product);
}

bool Brolvane::MarketAccess::GetSubscribed() const {
    if (m_marketManager == nullptr) return false;
    return m_marketManager->GetSubscribed();
}

bool Brolvane::MarketAccess::HasPurchasedProductWithClientID(const std::string& clientID) const {
    if (m_marketManager == nullptr) return false;
    return m_marketManager->HasPurchasedProductWithClientID(clientID);
}

std::shared_ptr<Brolvane::MarketAccess::Product> Brolvane::MarketAccess::GetProductWithClientID(
    const std::string& clientID) const {
    // Null stands for a missing manager here, so the result has to be tested before it is used.
    if (m_marketManager == nullptr) return nullptr;
    return m_marketManager->GetProductWithClientID(clientID);
}

std::shared_ptr<Brolvane::MarketAccess::Product> Brolvane::MarketAccess::GetProductWithCode(
    const std::string& code) const {
    if (m_marketManager == nullptr) return nullptr;
    return m_marketManager->GetProductWithCode(code);
}

void Brolvane::MarketAccess::BuyNoAds(PurchaseCallback finishedCallback) {
    // finishedCallback isn't run on this path, and the same holds for BuyProduct and
    // RestorePurchases. A waiting screen that closes only from the callback would stay open.
    if (m_marketManager == nullptr) return;
    m_marketManager->BuyNoAds(std::move(finishedCallback));
}

void Brolvane::MarketAccess::BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback) {
    if (m_marketManager == nullptr) return;
    // Both arguments are moved, so neither may be read in this method after this call.
    m_marketManager->BuyProduct(std::move(product), std::move(finishedCallback));
}

void Brolvane::MarketAccess::RestorePurchases(PurchaseCallback finishedCallback) {
    if (m_marketManager == nullptr) return;
    m_marketManager->RestorePurchases(std::move(finishedCallback));
}

void Brolvane::MarketAccess::TryToShowSpecialOfferAtLocation(const std::string& location,
                                                             bool allowOverOtherPopups) {
    if (m_marketManager == nullptr) return;
    m_marketManager->TryToShowSpecialOfferAtLocation(location, allowOverOtherPopups);
}

bool Brolvane::MarketAccess::TryShowGameSubscriptionPopUp() {
    // False tells the caller that no pop-up came from this call, so it can carry on with its own
    // flow.
    if (m_marketManager == nullptr) return false;
    return m_marketManager->TryShowGameSubscriptionPopUp();
}

bool Brolvane::MarketAccess::ShowUserRequestedSubscriptionFullScreenPopUp() {
    if (m_marketManager == nullptr) return false;
    return m_marketManager->ShowUserRequestedSubscriptionFullScreenPopUp();
}

bool Brolvane::MarketAccess::GetSubscriptionsEnabled() const {
    if (m_marketManager == nullptr) return false;
    return m_marketManager->GetSubscriptionsEnabled();
}

}  // namespace TBCore
