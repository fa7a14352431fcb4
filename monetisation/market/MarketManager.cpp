/*
 * Builds the market's managers, wires them to each other and passes callers' requests on to them.
 * A balance is put together here from the bank and the ledger. Questions that depend on the game
 * settings, such as no-ads and the subscription, read a client id there, look it up in the
 * catalogue and then ask the inventory about ownership. The managers are tested for null before
 * use, so calls made before Initialise get a plain answer instead of a crash.
 */
#include "monetisation/market/MarketManager.h"

#include <limits>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "monetisation/market/BankManager.h"
#include "monetisation/market/InventoryItemManager.h"
#include "monetisation/market/SpecialOfferManager.h"
#include "monetisation/market/SubscriptionManager.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "server/requests/Product.h"
#include "server/requests/ProductExtensions.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBMarket::Market {

using TBServer::Requests::ProductExtensions;

namespace {

// Returns a shared_ptr, so the caller's copy keeps the settings alive while it reads them. Null
// when the facade has no settings access or the access has no document.
std::shared_ptr<TBGameSettings::GameSettings::GameSettings> Document() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    return access != nullptr ? access->GetGameSettings() : nullptr;
}

// The settings' no-ads client id; empty when they name none.
std::string NoAdsClientID() {
    const auto document = Document();
    if (document == nullptr || document->marketSettings == nullptr) return {};
    return document->marketSettings->noAdsClientID.value_or("");
}

// Adds without wrapping round. Overflow needs both operands to have the same sign, so the sign of
// b tells which limit was passed: the maximum plus 1 stays the maximum, and the minimum plus -1
// stays the minimum.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

MarketManager::MarketManager() = default;
// Defined here, where the managers' headers are included: the class header only declares five of
// them, and unique_ptr needs the full type to destroy its object.
MarketManager::~MarketManager() = default;

// All managers are created before the first one is initialised, because several Initialise calls
// take references to others.
void MarketManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_productManager = std::make_unique<ProductManager>();
    m_bankManager = std::make_unique<BankManager>();
    m_inventoryItemManager = std::make_unique<InventoryItemManager>();
    m_mutationHistoryManager = std::make_unique<MutationHistoryManager>();
    m_specialOfferManager = std::make_unique<SpecialOfferManager>();
    m_subscriptionManager = std::make_unique<SubscriptionManager>();

    // The ledger comes first, since the inventory manager is handed it two lines down.
    m_mutationHistoryManager->Initialise();
    m_bankManager->Initialise();
    m_inventoryItemManager->Initialise(*m_mutationHistoryManager);
    m_specialOfferManager->Initialise(*m_productManager, m_delegate);
    // Comes after the inventory and special offer managers, because it ends by requesting the
    // products, and the answer grants saved purchases to the one and passes offers to the other.
    m_productManager->Initialise(*m_inventoryItemManager, *m_specialOfferManager, *this);
    m_subscriptionManager->Initialise(m_delegate, *this);
}

void MarketManager::SetAnalyticsHandler(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler) {
    // The handler is not kept here, so Initialise has to run before this call for it to reach the
    // product manager.
    if (m_productManager != nullptr) m_productManager->SetAnalyticsHandler(std::move(analyticsHandler));
}

// A purchase shows at once, before the bank's own figure changes: a bank balance of 100 with -30
// pending gives 70. With 20 in the bank and -50 pending the sum is -30, and the answer is 0.
int64_t MarketManager::GetBalanceForCurrency(const std::string& currencyCode) const {
    const int64_t bank = m_bankManager != nullptr ? m_bankManager->GetCurrencyBalance(currencyCode) : 0;
    const int64_t pending =
        m_mutationHistoryManager != nullptr ? m_mutationHistoryManager->GetBankMutation(currencyCode) : 0;
    return std::max<int64_t>(0, SaturatingAdd(bank, pending));
}

// A product without a cost currency is not affordable, whatever its cost. Otherwise an exact match
// is enough: a balance of 50 buys a cost of 50, and a cost of 0 passes on an empty balance.
bool MarketManager::CanAffordProduct(const std::shared_ptr<Product>& product) const {
    const std::string currency = ProductExtensions::GetCostCurrency(product);
    if (currency.empty()) return false;
    return GetBalanceForCurrency(currency) >= ProductExtensions::GetCost(product);
}

// The amount is signed: ProductManager passes a negative cost for a purchase and a positive
// quantity for a grant.
void MarketManager::DoCurrencyTransaction(const std::string& currencyCode, int64_t amount,
                                          const std::string& description) {
    if (m_mutationHistoryManager == nullptr) return;
    m_mutationHistoryManager->DoBankTransaction(currencyCode, amount, description);
}

bool MarketManager::HasPurchasedNoAds() const {
    const std::string clientID = NoAdsClientID();
    // The catalogue look-up is a plain comparison, so an empty id could match a product whose own
    // client id is empty. It is stopped here.
    if (clientID.empty()) return false;
    return HasPurchasedProductWithClientID(clientID);
}

// False also while the catalogue lacks the product, so the answer can turn true once the products
// have arrived.
bool MarketManager::HasPurchasedProductWithClientID(const std::string& clientID) const {
    const auto product = GetProductWithClientID(clientID);
    if (product == nullptr) return false;
    return HasPurchasedProduct(product);
}

bool MarketManager::HasPurchasedProduct(const std::shared_ptr<Product>& product) const {
    return m_inventoryItemManager != nullptr && m_inventoryItemManager->HasPurchasedProduct(product);
}

std::shared_ptr<MarketManager::Product> MarketManager::GetProductWithClientID(const std::string& clientID) const {
    return m_productManager != nullptr ? m_productManager->GetProductWithClientID(clientID) : nullptr;
}

std::shared_ptr<MarketManager::Product> MarketManager::GetProductWithCode(const std::string& code) const {
    return m_productManager != nullptr ? m_productManager->GetProductWithCode(code) : nullptr;
}

// The subscription is judged by an inventory item and not by a product. The settings give the
// item's client id, the catalogue gives the item, and the inventory says whether it is owned; a
// missing link gives false.
bool MarketManager::GetSubscribed() const {
    if (m_inventoryItemManager == nullptr) return false;
    const auto document = Document();
    if (document == nullptr || document->subscriptionSettings == nullptr) return false;
    const std::string clientID = document->subscriptionSettings->subscriptionInventoryItemClientID.value_or("");
    const auto item = m_inventoryItemManager->GetInventoryItemWithClientID(clientID);
    if (item == nullptr) return false;
    return m_inventoryItemManager->GetPlayerOwnsInventoryItem(item);
}

std::shared_ptr<MarketManager::Product> MarketManager::NoAdsProduct() const {
    const std::string clientID = NoAdsClientID();
    if (clientID.empty()) return nullptr;
    return GetProductWithClientID(clientID);
}

void MarketManager::BuyNoAds(PurchaseCallback finishedCallback) {
    const auto product = NoAdsProduct();
    if (product == nullptr || m_productManager == nullptr) {
        // The callback gets a null product with this ERROR, so it must not read the product
        // without a check.
        if (finishedCallback) finishedCallback(nullptr, ProductManager::PurchaseResult::ERROR);
        return;
    }
    m_productManager->BuyProduct(product, std::move(finishedCallback));
}

void MarketManager::BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback) {
    if (m_productManager == nullptr) {
        if (finishedCallback) finishedCallback(std::move(product), ProductManager::PurchaseResult::ERROR);
        return;
    }
    m_productManager->BuyProduct(std::move(product), std::move(finishedCallback));
}

void MarketManager::RestorePurchases(PurchaseCallback finishedCallback) {
    if (m_productManager != nullptr) m_productManager->RestorePurchases(std::move(finishedCallback));
}

void MarketManager::TryToShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopups) {
    if (m_specialOfferManager != nullptr) {
        m_specialOfferManager->TryToShowSpecialOfferAtLocation(location, allowOverOtherPopups);
    }
}

// As in the three methods below, the && stops at a null manager and answers false without calling
// it.
bool MarketManager::TryShowGameSubscriptionPopUp() {
    return m_subscriptionManager != nullptr && m_subscriptionManager->TryShowGamesPlayedPopUp();
}

bool MarketManager::ShowUserRequestedSubscriptionFullScreenPopUp() {
    return m_subscriptionManager != nullptr && m_subscriptionManager->ShowUserRequestedSubscriptionFullScreenPopUp();
}

bool MarketManager::GetSubscriptionsEnabled() const {
    return m_subscriptionManager != nullptr && m_subscriptionManager->GetSubscriptionsEnabled();
}

bool MarketManager::TryShowBootSubscriptionPopUp() {
    return m_subscriptionManager != nullptr && m_subscriptionManager->TryShowBootPopUp();
}

}  // namespace TBMarket::Market
