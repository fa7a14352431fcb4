/*
 * Joins three sources into the player's inventory: the server's latest answer, the ledger of
 * pending mutations and the codes of non-consumables bought on this client. The catalogue arrives
 * separately and is kept as a list of items plus look-ups by code, group and category. Products
 * connect to items through the related codes of their side effects, which the ownership checks and
 * the purchase methods both walk. Initialise comes first, as it supplies the ledger and creates
 * the server object that the requests go through.
 */
#include "monetisation/market/InventoryItemManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "analytics/schemas/GameItemSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/events/ServerEvents.h"
#include "server/requests/Inventory.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/Product.h"

namespace TBMarket::Market {

namespace {

// An empty code names nothing; the catalogue's look-ups treat a missing text
// as "".
const std::string& TextOf(const TBServer::Requests::ServerString& text) {
    // Static because a reference is returned; a local string would be gone by the time the caller
    // read it.
    static const std::string empty;
    return text ? *text : empty;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can only overflow when both numbers have the same sign, so the sign of b tells which
    // end was passed: the maximum plus 5 stays at the maximum, the minimum plus -5 at the minimum.
    // Plain signed addition would be undefined here.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int ClampToInt(int64_t value) {
    // A bare cast could turn a large quantity into an unrelated number; with a 32-bit int,
    // 3000000000 becomes 2147483647 instead.
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

InventoryItemManager::InventoryItemManager() = default;
InventoryItemManager::~InventoryItemManager() = default;

void InventoryItemManager::Initialise(MutationHistoryManager& mutationHistoryManager) {
    m_mutationHistoryManager = &mutationHistoryManager;
    m_inventoryServer = std::make_unique<TBServer::Requests::InventoryServer>(*this);
    RequestCatalogueAndInventory();
    m_onNewPlayer = TBServer::Events::ServerEvents::NewPlayer.Subscribe([this](auto) { HandleNewPlayer(); });
}

void InventoryItemManager::HandleNewPlayer() { RequestCatalogueAndInventory(); }

void InventoryItemManager::RequestCatalogueAndInventory() {
    // The catalogue and the player's inventory are separate requests with separate answers, so
    // either may be absent while the other is present.
    m_inventoryServer->GetInventoryItems(0);
    m_inventoryServer->GetInventory(0);
}

std::shared_ptr<InventoryItemManager::Inventory> InventoryItemManager::GetInventoryObjectFromCache() const {
    if (m_responseObjectHandler == nullptr) return nullptr;
    if (auto inventory = m_responseObjectHandler->GetHitFromIndex<Inventory>(0)) return inventory;
    return m_responseObjectHandler->GetHelperObject<Inventory>();
}

// A balance that is not 0 counts, a negative one too.
bool InventoryItemManager::OwnsItemCode(const std::string& code) const {
    // The sources are asked one by one and not summed; the first that knows the code settles the
    // answer. A missing inventory or ledger is passed over, so a purchase made on this client
    // counts even before the server has answered.
    if (const std::shared_ptr<Inventory> inventory = GetInventoryObjectFromCache();
        inventory != nullptr && inventory->balances) {
        const auto found = inventory->balances->find(code);
        if (found != inventory->balances->end() && found->second != 0) return true;
    }
    if (m_mutationHistoryManager != nullptr && m_mutationHistoryManager->GetInventoryItemBalance(code) != 0) {
        return true;
    }
    return m_clientNonConsumablePurchases.contains(code);
}

std::vector<std::string> InventoryItemManager::SideEffectItemCodes(const Product& product) const {
    std::vector<std::string> codes;
    if (!product.sideEffects) return codes;
    for (const auto& sideEffect : *product.sideEffects) {
        // Null entries are dropped, so the result can be shorter than the product's list and its
        // positions need not match.
        if (sideEffect != nullptr) codes.push_back(TextOf(sideEffect->relatedCode));
    }
    return codes;
}

bool InventoryItemManager::HasPurchasedProduct(const std::shared_ptr<Product>& product) const {
    if (product == nullptr) return false;
    const std::vector<std::string> codes = SideEffectItemCodes(*product);
    // Needed because all_of is true for an empty range, which would make a product without side
    // effects count as purchased. Otherwise every code must be owned: with two codes and only one
    // owned, the answer is false.
    if (codes.empty()) return false;
    return std::all_of(codes.begin(), codes.end(), [this](const std::string& code) { return OwnsItemCode(code); });
}

bool InventoryItemManager::GetPlayerOwnsInventoryItem(const std::shared_ptr<InventoryItem>& item) const {
    return item != nullptr && OwnsItemCode(TextOf(item->code));
}

int64_t InventoryItemManager::GetPlayerInventoryQuantityOfInventoryItem(
    const std::shared_ptr<InventoryItem>& item) const {
    if (item == nullptr) return 0;
    const std::string& code = TextOf(item->code);
    int64_t balance = 0;
    if (const std::shared_ptr<Inventory> inventory = GetInventoryObjectFromCache();
        inventory != nullptr && inventory->balances) {
        const auto found = inventory->balances->find(code);
        if (found != inventory->balances->end()) balance = found->second;
    }
    // The ledger's pending sum is added to the server's balance, so 3 held and -1 pending gives 2.
    // Codes bought on this client count for ownership but not for this quantity.
    const int64_t pending =
        m_mutationHistoryManager != nullptr ? m_mutationHistoryManager->GetInventoryMutation(code) : 0;
    return SaturatingAdd(balance, pending);
}

std::shared_ptr<InventoryItemManager::InventoryItem> InventoryItemManager::GetInventoryItemWithClientID(
    const std::string& clientID) const {
    if (m_inventoryItems == nullptr) return nullptr;
    for (const auto& item : *m_inventoryItems) {
        // Items are read without a null check here and in the other loops over this list, because
        // SetInventoryItems leaves null items out.
        if (item->clientID == clientID) return item;
    }
    return nullptr;
}

std::shared_ptr<InventoryItemManager::InventoryItem> InventoryItemManager::GetInventoryItem(
    const std::string& code) const {
    const auto found = m_inventoryItemsByCode.find(code);
    return found != m_inventoryItemsByCode.end() ? found->second : nullptr;
}

const std::vector<std::shared_ptr<InventoryItemManager::InventoryItem>>* InventoryItemManager::GetInventoryItems()
    const {
    // Null until the first catalogue, then possibly an empty list. The vector stays owned here and
    // is replaced by the next catalogue, so callers must not keep the pointer beyond that.
    return m_inventoryItems.get();
}

std::vector<std::shared_ptr<InventoryItemManager::InventoryItem>> InventoryItemManager::GetInventoryItemsByCategory(
    const std::string& categoryCode) const {
    std::vector<std::shared_ptr<InventoryItem>> found;
    const auto category = m_inventoryCategories.find(categoryCode);
    if (m_inventoryItems == nullptr || category == m_inventoryCategories.end()) return found;
    // Items refer to their category by object id and not by code, so the code is translated first.
    const std::string& categoryID = TextOf(category->second->objectID);
    for (const auto& item : *m_inventoryItems) {
        if (TextOf(item->categoryID) == categoryID) found.push_back(item);
    }
    return found;
}

std::vector<std::shared_ptr<InventoryItemManager::InventoryItem>> InventoryItemManager::GetInventoryItemsByRarity(
    const std::string& rarityCode) const {
    std::vector<std::shared_ptr<InventoryItem>> found;
    if (m_inventoryItems == nullptr) return found;
    std::shared_ptr<ItemRarity> rarity;
    for (const auto& candidate : m_itemRarities) {
        // The loop runs to the end, so of several rarities with the same code the last one is
        // used.
        if (candidate != nullptr && TextOf(candidate->code) == rarityCode) rarity = candidate;
    }
    if (rarity == nullptr) return found;
    const std::string& rarityID = TextOf(rarity->objectID);
    for (const auto& item : *m_inventoryItems) {
        if (TextOf(item->itemRarityID) == rarityID) found.push_back(item);
    }
    return found;
}

std::string InventoryItemManager::GetCategoryCode(const std::string& categoryID) const {
    for (const auto& [code, category] : m_inventoryCategories) {
        if (TextOf(category->objectID) == categoryID) return code;
    }
    return "";
}

std::shared_ptr<InventoryItemManager::ItemRarity> InventoryItemManager::GetInventoryItemRarietyWithClientID(
    const std::string& clientID) const {
    if (m_inventoryItems == nullptr) return nullptr;
    for (const auto& item : *m_inventoryItems) {
        if (item->clientID != clientID) continue;
        // An item whose rarity is unknown does not end the search; a later item with the same
        // client id may still supply one.
        if (auto rarity = GetInventoryItemRarietyWithID(TextOf(item->itemRarityID))) return rarity;
    }
    return nullptr;
}

std::shared_ptr<InventoryItemManager::ItemRarity> InventoryItemManager::GetInventoryItemRarietyWithID(
    const std::string& id) const {
    for (const auto& rarity : m_itemRarities) {
        // A rarity without an id is skipped and cannot match any request.
        if (rarity != nullptr && rarity->objectID && *rarity->objectID == id) return rarity;
    }
    return nullptr;
}

std::shared_ptr<InventoryItemManager::InventoryGroup> InventoryItemManager::GetInventoryItemGroupWithGroupID(
    const std::string& groupID) const {
    const auto found = m_inventoryGroups.find(groupID);
    return found != m_inventoryGroups.end() ? found->second : nullptr;
}

void InventoryItemManager::PurchaseInventoryItemsFromProduct(const std::shared_ptr<Product>& product) {
    if (product == nullptr || !product->sideEffects) return;
    for (const auto& sideEffect : *product->sideEffects) {
        if (sideEffect == nullptr) continue;
        const std::string& code = TextOf(sideEffect->relatedCode);
        if (m_mutationHistoryManager != nullptr) {
            // Each side effect is its own transaction, so a code listed twice is entered twice.
            // The ledger gets the full quantity; only the analytics event below is limited to the
            // range of int.
            m_mutationHistoryManager->DoInventoryTransaction(code, sideEffect->quantity);
        }
        if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
            analytics->AddEvent(std::make_shared<TBAnalytics::Analytics::GameItemSchema>(
                code, ClampToInt(sideEffect->quantity), PURCHASE_CONTEXT + TextOf(product->code)));
        }
    }
}

void InventoryItemManager::AddProductSideEffectsToPlayerInventory(const std::shared_ptr<Product>& product) {
    if (product == nullptr || product->consumable) return;
    // Marks the codes as owned without touching the ledger, so this changes ownership answers and
    // leaves quantities as they were.
    for (std::string& code : SideEffectItemCodes(*product)) m_clientNonConsumablePurchases.insert(std::move(code));
}

void InventoryItemManager::RemoveProductSideEffectsFromPlayerInventory(const std::shared_ptr<Product>& product) {
    if (product == nullptr || product->consumable) return;
    // Erases by item code and not by product; the ledger and the server's balances are untouched,
    // so an item may still count as owned through them.
    for (const std::string& code : SideEffectItemCodes(*product)) m_clientNonConsumablePurchases.erase(code);
}

void InventoryItemManager::InventorySuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_responseObjectHandler = std::move(handler);
    Events::MarketEvents::SendInventoryFetchedEvent();
}

void InventoryItemManager::InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    // Stored like a fresh answer, but without the fetched event, so listeners are not told of it.
    m_responseObjectHandler = std::move(handler);
}

void InventoryItemManager::FailedInventory() {}

// Codes, group ids and category codes are taken as unique; of duplicates the
// first one stands in the look-up maps.
void InventoryItemManager::SetInventoryItems(std::vector<std::shared_ptr<InventoryItem>> items,
                                             std::vector<std::shared_ptr<InventoryGroup>> groups,
                                             std::vector<std::shared_ptr<InventoryCategory>> categories,
                                             std::vector<std::shared_ptr<ItemRarity>> rarities) {
    auto catalogue = std::make_unique<std::vector<std::shared_ptr<InventoryItem>>>();
    std::map<std::string, std::shared_ptr<InventoryItem>> byCode;
    for (auto& item : items) {
        if (item == nullptr) continue;
        // Entered in the map before the move below, which leaves this pointer null. An item with a
        // repeated code is missing from the map yet still stands in the list.
        byCode.emplace(TextOf(item->code), item);
        catalogue->push_back(std::move(item));
    }
    std::map<std::string, std::shared_ptr<InventoryGroup>> groupsById;
    for (auto& group : groups) {
        if (group != nullptr) groupsById.emplace(TextOf(group->objectID), std::move(group));
    }
    std::map<std::string, std::shared_ptr<InventoryCategory>> categoriesByCode;
    for (auto& category : categories) {
        if (category != nullptr) categoriesByCode.emplace(TextOf(category->code), std::move(category));
    }
    // The new catalogue is built in locals and swapped in as a whole before the event, so
    // listeners see items, groups, categories and rarities from the same answer.
    m_inventoryItems = std::move(catalogue);
    m_inventoryItemsByCode = std::move(byCode);
    m_inventoryGroups = std::move(groupsById);
    m_inventoryCategories = std::move(categoriesByCode);
    // Taken over unfiltered, which is why the rarity loops check for null and the item loops do
    // not.
    m_itemRarities = std::move(rarities);
    Events::MarketEvents::SendInventoryItemsFetchedEvent();
}

// A failed request leaves the last catalogue in use and sends no event.
void InventoryItemManager::FailedInventoryItems() {}

}  // namespace TBMarket::Market
