/*
 * Keeps the product catalogue and carries out purchases. A server answer rebuilds the catalogue,
 * saved purchases are granted again, and the store is asked for its prices; its answer decides
 * which store products can be bought. BuyProduct then goes either through the store, which reports
 * back later or at once, or straight through the ledger for soft currency. m_purchaseInProgress
 * and m_finishedCallback hold the one running request, and FinishedPurchaseRoutine clears them and
 * tells the caller. Initialise must run first, since the methods use its pointers unchecked.
 */
#include "monetisation/market/ProductManager.h"

#include <algorithm>
#include <utility>

#include "analytics/schemas/CurrencyTransactionSchema.h"
#include "analytics/schemas/IAPCompleteSchema.h"
#include "analytics/schemas/IAPFailedSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/formats/Decimal.h"
#include "monetisation/market/InventoryItemManager.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/market/SpecialOfferManager.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/events/ServerEvents.h"
#include "server/requests/Product.h"
#include "server/requests/ProductExtensions.h"
#include "server/requests/ProductSpecialOffer.h"

namespace TBMarket::Market {

using TBAnalytics::Analytics::CurrencyTransactionSchema;
using TBAnalytics::Analytics::IAPCompleteSchema;
using TBAnalytics::Analytics::IAPFailedSchema;
using TBCore::Brolvane;
using TBCore::SaveData::BucketProducts;
using TBCore::Utils::Decimal;
using TBServer::Requests::ProductExtensions;

namespace {

constexpr const char* CURRENCY_OBJECT_TYPE = "currency";
constexpr const char* SUBSCRIPTION_TYPE = "subscription";
constexpr const char* NO_PRICE = "-";

// A price the store reports when it has none to tell.
const Decimal kPlaceholderPrice = *Decimal::Parse("0.01");

// Answers a caller directly and leaves m_finishedCallback alone, so a refused request does not
// disturb the one that is running.
void Tell(const ProductManager::PurchaseCallback& callback, std::shared_ptr<ProductManager::Product> product,
          ProductManager::PurchaseResult result) {
    if (callback) callback(std::move(product), result);
}

// Without an analytics facade the event is dropped and the purchase goes on.
void Record(std::shared_ptr<TBAnalytics::Analytics::ClosedSchema> schema) {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) analytics->AddEvent(std::move(schema));
}

bool UpgradeRestoreRequired() {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core != nullptr && core->GetBool(BucketProducts::UPGRADE_RESTORE_REQUIRED);
}

std::string Message(const std::string& text) { return std::string(ProductManager::kTypeName) + ": " + text; }

}  // namespace

ProductManager::ProductManager() = default;
ProductManager::~ProductManager() = default;

// The three managers are kept as plain pointers and must outlive their use here. They are set
// before the server and store are started, because the answers call into them.
void ProductManager::Initialise(InventoryItemManager& inventoryItemManager, SpecialOfferManager& specialOfferManager,
                                MarketManager& marketManager) {
    m_inventoryItemManager = &inventoryItemManager;
    m_specialOfferManager = &specialOfferManager;
    m_marketManager = &marketManager;
    // Loaded before the first product request, since TryFetchProducts grants these saved purchases
    // as soon as a catalogue is built.
    m_productsToRestore = RestoreProductsData::Load();
    m_productServer = std::make_unique<TBServer::Requests::ProductServer>(*this);
    m_appStore = std::make_shared<AppStore>();
    m_appStore->Initialise(*this);
    // Needs both m_productServer, which it dereferences, and m_appStore, which the answer uses to
    // fetch prices.
    GetServerProducts(0);
    // The lambda captures this, so the subscription is held in a member and not left to outlive
    // the object.
    m_onNewPlayer = TBServer::Events::ServerEvents::NewPlayer.Subscribe([this](auto) { HandleNewPlayer(); });
}

// A linear search in list order: the first match wins, and null means the catalogue holds none.
// The look-up by code below works the same way.
std::shared_ptr<ProductManager::Product> ProductManager::GetProductWithClientID(const std::string& clientID) const {
    for (const auto& product : m_drelkProducts) {
        if (product->clientID == clientID) return product;
    }
    return nullptr;
}

std::shared_ptr<ProductManager::Product> ProductManager::GetProductWithCode(const std::string& code) const {
    for (const auto& product : m_drelkProducts) {
        if (product->code == code) return product;
    }
    return nullptr;
}

// Searches only what the store last confirmed as available, so a product can be in the catalogue
// and still give null here.
std::shared_ptr<ProductManager::Product> ProductManager::GetStoreVerifiedProduct(const std::string& productCode) const {
    for (const auto& product : m_storeVerifiedProducts) {
        if (product->code == productCode) return product;
    }
    return nullptr;
}

bool ProductManager::IsStoreVerified(const std::string& code) const { return GetStoreVerifiedProduct(code) != nullptr; }

// includeInactive lifts only the active test; a product with showInShop off stays out either way.
std::vector<std::shared_ptr<ProductManager::Product>> ProductManager::GetAllShopProducts(bool includeInactive) const {
    std::vector<std::shared_ptr<Product>> shop;
    for (const auto& product : m_drelkProducts) {
        if (product->showInShop && (product->active || includeInactive)) shop.push_back(product);
    }
    return shop;
}

// A product names its category by object ID, while the caller passes a category code, so the map
// translates between them. If a product's category is "7" and the map holds a category with code
// "coins" under "7", asking for "coins" finds it. A product whose ID is not in the map is left
// out.
std::vector<std::shared_ptr<ProductManager::Product>> ProductManager::GetAllShopProducts(const std::string& category,
                                                                                        bool includeInactive) const {
    std::vector<std::shared_ptr<Product>> shop;
    for (const auto& product : GetAllShopProducts(includeInactive)) {
        const auto found = m_productCategories.find(product->category.value_or(""));
        if (found == m_productCategories.end()) continue;
        if (found->second->code == category) shop.push_back(product);
    }
    return shop;
}

void ProductManager::GetServerProducts(int32_t cacheTimeOut) { m_productServer->GetProducts(cacheTimeOut); }

void ProductManager::HandleNewPlayer() { GetServerProducts(0); }

void ProductManager::GetProductsSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    if (handler == nullptr) return;
    // Categories go first: the store may answer within TryFetchProducts, and whoever hears
    // ProductsFetched may filter the shop by category.
    GetCategories(*handler);
    TryFetchProducts(*handler);
}

void ProductManager::GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    // A cached answer is handled just like a fresh one and replaces the whole catalogue, so a
    // later fresh answer replaces it in turn.
    GetProductsSuccess(std::move(handler));
}

void ProductManager::GetCategories(const ResponseObjectHandler& handler) {
    m_productCategories.clear();
    for (const auto& category : handler.GetHelperObjects<ProductCategory>()) {
        // When two categories share an ID the later one stays. Categories without an ID share the
        // empty key.
        m_productCategories.insert_or_assign(category->objectID.value_or(""), category);
    }
}

void ProductManager::TryFetchProducts(const ResponseObjectHandler& handler) {
    // m_storeVerifiedProducts is left as it is until the store answers, so a code verified earlier
    // still counts as verified in the meantime.
    m_drelkProducts.clear();
    m_specialOfferManager->SetProductSpecialOffers(
        handler.GetHelperObjects<TBServer::Requests::ProductSpecialOffer>());
    std::vector<std::string> nonConsumables;
    std::vector<std::string> consumables;
    std::vector<std::string> subscriptions;
    for (int index = 0; index < handler.GetNumHits(); ++index) {
        const auto product = handler.GetHitFromIndex<Product>(index);
        if (product == nullptr) continue;
        // Only products that need a store receipt are sent to the store; those sold for soft
        // currency go straight into the catalogue.
        if (product->requiresStoreReceipt) {
            const std::string code = product->code.value_or("");
            // Tested before the consumable flag, so a subscription that also has that flag set is
            // still requested as a subscription.
            if (product->productType == SUBSCRIPTION_TYPE) {
                subscriptions.push_back(code);
            } else if (product->consumable) {
                consumables.push_back(code);
            } else {
                nonConsumables.push_back(code);
            }
            // Until the store gives a real price, a missing price text or a price of exactly 0.01
            // is shown as a dash. Only the text changes; the price field keeps its value.
            if (product->localizedPrice.empty() || product->price == kPlaceholderPrice) {
                product->localizedPrice = NO_PRICE;
            }
        }
        m_drelkProducts.push_back(product);
    }
    // Granted before the store answers, which may be at once: whoever hears
    // that the products arrived finds the saved purchases owned.
    AddAllRestoreDataToClientInventory();
    m_appStore->FetchProducts(std::move(nonConsumables), std::move(consumables), std::move(subscriptions));
}

void ProductManager::AddAllRestoreDataToClientInventory() {
    if (!m_productsToRestore) return;
    for (const ProductData& saved : m_productsToRestore->products) {
        // A saved purchase whose product is not in this catalogue is passed over but stays saved,
        // so a later catalogue can still grant it. JournalStoreGrant is not called here, so what
        // the purchase put in the ledger is not journalled again with each catalogue.
        if (const auto product = GetProductWithCode(saved.productDefID)) {
            m_inventoryItemManager->AddProductSideEffectsToPlayerInventory(product);
        }
    }
}

void ProductManager::OnFetchedAppStoreProducts(const std::vector<AppStore::StoreProduct>& products) {
    // The flag stays set until a store purchase is delivered, so each price answer before that
    // asks for a restore again. No caller is waiting for this one.
    if (UpgradeRestoreRequired()) RestorePurchases(nullptr);
    // Rebuilt from this answer alone: a product the store no longer offers stops being buyable but
    // stays in the catalogue.
    m_storeVerifiedProducts.clear();
    for (const AppStore::StoreProduct& storeProduct : products) {
        if (!storeProduct.availableToPurchase) continue;
        const auto product = GetProductWithCode(storeProduct.id);
        if (product == nullptr) continue;
        product->localizedPrice = storeProduct.localizedPriceString;
        product->currencyCode = storeProduct.isoCurrencyCode;
        const std::optional<Decimal> price = Decimal::Parse(storeProduct.localizedPrice);
        if (!price) platform::Log::Warning(Message("the store's price of " + storeProduct.id + " is not a decimal"));
        // A price that cannot be parsed falls back to a default Decimal, and the product still
        // counts as verified.
        product->price = price.value_or(Decimal());
        m_storeVerifiedProducts.push_back(product);
        // Moves the product to the end, so confirmed products follow the rest in the store's
        // order: a catalogue of A, B, C with an answer of B, A ends as C, B, A. The local
        // shared_ptr keeps the product alive between the erase and the push.
        std::erase(m_drelkProducts, product);
        m_drelkProducts.push_back(product);
    }
    // Sent after the loop, so listeners see the finished lists. It is also sent when no store
    // product matched.
    Events::MarketEvents::SendProductsFetchedEvent();
}

void ProductManager::BuyProduct(std::shared_ptr<Product> product, PurchaseCallback finishedCallback) {
    if (product == nullptr) {
        Tell(finishedCallback, nullptr, PurchaseResult::ERROR);
        return;
    }
    // The running purchase keeps its own caller.
    if (m_purchaseInProgress != nullptr) {
        Tell(finishedCallback, product, PurchaseResult::ERROR);
        return;
    }
    // The receipt flag alone picks the route: the store, which answers through the OnAppStore
    // calls, or the ledger, which finishes before this method returns.
    if (product->requiresStoreReceipt) {
        BuyIAPProductInternal(product, std::move(finishedCallback));
    } else {
        BuySoftCurrencyProductInternal(product, std::move(finishedCallback));
    }
}

void ProductManager::BuyIAPProductInternal(const std::shared_ptr<Product>& product, PurchaseCallback finishedCallback) {
    const std::string code = product->code.value_or("");
    // Refused before any member is set, so there is nothing to undo.
    if (!IsStoreVerified(code)) {
        Tell(finishedCallback, product, PurchaseResult::ERROR);
        return;
    }
    // Callback and product are set before the store is called, because the store's answer looks
    // for them and could come within the call.
    m_finishedCallback = std::move(finishedCallback);
    m_purchaseInProgress = product;
    m_appStore->BuyProductID(code);
}

void ProductManager::BuySoftCurrencyProductInternal(const std::shared_ptr<Product>& product,
                                                    PurchaseCallback finishedCallback) {
    m_finishedCallback = std::move(finishedCallback);
    if (!m_marketManager->CanAffordProduct(product)) {
        FinishedPurchaseRoutine(PurchaseResult::CANNOT_AFFORD);
        return;
    }
    // Set before the ledger changes, so a listener that tries to buy again on hearing of the new
    // balance is refused.
    m_purchaseInProgress = product;
    const std::string currency = ProductExtensions::GetCostCurrency(product);
    const int64_t cost = ProductExtensions::GetCost(product);
    {
        // The items and the debit reach the disk together.
        platform::PlayerPrefs::SaveBatch batch;
        m_inventoryItemManager->PurchaseInventoryItemsFromProduct(product);
        m_marketManager->DoCurrencyTransaction(currency, -cost, product->name.value_or(""));
    }
    // The balance is read after the debit. With 120 coins and a cost of 50, the event carries -50
    // and a remaining balance of 70.
    Record(std::make_shared<CurrencyTransactionSchema>(CurrencyTransactionSchema::CurrencyType::SOFT, currency, -cost,
                                                       m_marketManager->GetBalanceForCurrency(currency),
                                                       SOFT_PURCHASE_CONTEXT));
    // Runs after the batch has closed, so the callback finds the items granted and the coins
    // spent.
    FinishedPurchaseRoutine(PurchaseResult::SUCCESS);
}

void ProductManager::RestorePurchases(PurchaseCallback finishedCallback) {
    // There is one callback slot, and a running purchase is using it, so the restore gives way. A
    // restore leaves m_purchaseInProgress null, which is why the purchases it brings count as
    // unasked.
    if (m_purchaseInProgress != nullptr) return;
    m_finishedCallback = std::move(finishedCallback);
    m_appStore->RestorePurchases();
}

void ProductManager::FinishedPurchaseRoutine(PurchaseResult result) {
    // Both members are emptied before the callback runs, so the callback can start the next
    // purchase and is not called twice. NONE clears the running product but leaves the callback
    // waiting.
    std::shared_ptr<Product> product = std::exchange(m_purchaseInProgress, nullptr);
    if (result == PurchaseResult::NONE || !m_finishedCallback) return;
    const PurchaseCallback callback = std::exchange(m_finishedCallback, nullptr);
    callback(std::move(product), result);
}

// The result tells the store whether it may let go of the purchase: true when the grant is saved
// or was made earlier, false when the store has to deliver it again.
bool ProductManager::OnAppStorePurchasedComplete(const AppStore::StoreProduct& storeProduct) {
    // A true answer means Core() was just found non-null, so it is used unchecked. Clearing the
    // flag stops later price answers from starting another restore.
    if (UpgradeRestoreRequired()) Brolvane::Core()->SetBool(BucketProducts::UPGRADE_RESTORE_REQUIRED, false);
    // Worked out before FinishedPurchaseRoutine empties m_purchaseInProgress. False for restored
    // purchases and for a different product than the running one.
    const bool asked = m_purchaseInProgress != nullptr && m_purchaseInProgress->code == storeProduct.id;
    const auto product = GetProductWithCode(storeProduct.id);
    if (product == nullptr) {
        // Left with the store, which delivers it again once the catalogue may hold it.
        platform::Log::Warning(Message("a store purchase of " + storeProduct.id + " is not in the catalogue"));
        if (asked) FinishedPurchaseRoutine(PurchaseResult::ERROR);
        return false;
    }
    // Stays true for a transaction already held: nothing is granted again, and the store may close
    // it.
    bool durable = true;
    // A purchase delivered again after a crash was granted already.
    if (!m_productsToRestore || !m_productsToRestore->HoldsTransaction(storeProduct.transactionID)) {
        // The grant, the ledger records and the saved purchase belong in one batch. If the ledger
        // were saved without the purchase, the next delivery would not be recognised and would be
        // journalled twice.
        platform::PlayerPrefs::SaveBatch batch;
        m_inventoryItemManager->AddProductSideEffectsToPlayerInventory(product);
        JournalStoreGrant(*product);
        SaveStorePurchase(storeProduct, !asked);
        durable = batch.Commit();
        if (!durable) platform::Log::Error(Message("the grant of " + storeProduct.id + " is not saved; the store keeps it"));
        // Inside the branch for new transactions, so a repeated delivery is not counted as another
        // sale.
        Record(std::make_shared<IAPCompleteSchema>(product->code.value_or(""), product->currencyCode.value_or(""),
                                                   static_cast<float>(product->price.ToDouble())));
    }
    // A purchase that comes unasked while another runs leaves that one running.
    if (asked || m_purchaseInProgress == nullptr) FinishedPurchaseRoutine(PurchaseResult::SUCCESS);
    // Sent after the caller's callback, and also for unasked and repeated deliveries.
    Events::MarketEvents::SendProductPurchasedEvent();
    return durable;
}

void ProductManager::JournalStoreGrant(const Product& product) {
    MutationHistoryManager* ledger = m_marketManager->GetMutationHistoryManager();
    if (ledger == nullptr || !product.sideEffects) return;
    for (const auto& sideEffect : *product.sideEffects) {
        if (sideEffect == nullptr) continue;
        const std::string code = sideEffect->relatedCode.value_or("");
        // A currency side effect of quantity 500 adds 500 to the pending balance of its code.
        // Other types are journalled as inventory items under their code.
        if (sideEffect->relatedObjectType == CURRENCY_OBJECT_TYPE) {
            m_marketManager->DoCurrencyTransaction(code, sideEffect->quantity, product.name.value_or(""));
        } else {
            ledger->DoInventoryTransaction(code, sideEffect->quantity);
        }
    }
}

void ProductManager::SaveStorePurchase(const AppStore::StoreProduct& storeProduct, bool restore) {
    // Empty when no saved purchases were loaded, so the first purchase creates the list.
    if (!m_productsToRestore) m_productsToRestore.emplace();
    // The transaction ID is what a later delivery is recognised by. The price saved is the store's
    // decimal text, not the display text with its currency.
    m_productsToRestore->products.push_back(ProductData{
        .productDefID = storeProduct.id,
        .receipt = storeProduct.receipt,
        .restore = restore,
        .localisedPrice = storeProduct.localizedPrice,
        .currencyCode = storeProduct.isoCurrencyCode,
        .subscription = storeProduct.type == platform::store::ProductType::Subscription,
        .transactionID = storeProduct.transactionID,
    });
    m_productsToRestore->Write();
}

void ProductManager::OnAppStorePurchasedFailed(const std::string& failureReason) {
    if (m_purchaseInProgress == nullptr) {
        // A failed restore, or a report the store sends unasked: a waiting
        // restore callback hears it, nothing else was running.
        platform::Log::Warning(Message("the store reported a failure with no purchase running: " + failureReason));
        FinishedPurchaseRoutine(PurchaseResult::ERROR);
        return;
    }
    // Copied out first, because FinishedPurchaseRoutine empties m_purchaseInProgress and the event
    // below still needs these values.
    const std::string code = m_purchaseInProgress->code.value_or("");
    const std::string currency = m_purchaseInProgress->currencyCode.value_or("");
    const float price = static_cast<float>(m_purchaseInProgress->price.ToDouble());
    FinishedPurchaseRoutine(PurchaseResult::ERROR);
    Record(std::make_shared<IAPFailedSchema>(code, failureReason, currency, price));
}

}  // namespace TBMarket::Market
