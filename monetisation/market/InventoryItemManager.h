// Mirrors the back end's inventory: the item catalogue with its groups,
// categories and rarities, and the player's item balances. An item is owned
// when the back end's balance, the ledger's pending records or this device's
// store purchases say so. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "server/requests/InventoryServer.h"

namespace TBServer::Requests {
// Only smart pointers and references to these types appear below, so declarations are enough here.
// A source file that reads their fields includes the full headers, as MarketManager.cpp does with
// Product.h.
class Inventory;
class InventoryItem;
class InventoryGroup;
class InventoryCategory;
class ItemRarity;
class Product;
}  // namespace TBServer::Requests

namespace TBMarket::Market {

class MutationHistoryManager;

// Server answers come in through the IDelegate overrides, and questions about them through the
// const getters. MarketManager creates this object and initialises it after the ledger;
// ProductManager keeps its address and calls it to grant what a purchase brings.
class InventoryItemManager : public TBServer::Requests::InventoryServer::IDelegate {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.InventoryItemManager";

    using ResponseObjectHandler = TBServer::Server::ResponseObjectHandler;
    using Inventory = TBServer::Requests::Inventory;
    using InventoryItem = TBServer::Requests::InventoryItem;
    using InventoryGroup = TBServer::Requests::InventoryGroup;
    using InventoryCategory = TBServer::Requests::InventoryCategory;
    using ItemRarity = TBServer::Requests::ItemRarity;
    using Product = TBServer::Requests::Product;

    static constexpr const char* PURCHASE_CONTEXT = "purchase from product ";

    InventoryItemManager();
    ~InventoryItemManager() override;
    // ProductManager holds a plain pointer to this object, so it must stay at one address and is
    // not copied.
    InventoryItemManager(const InventoryItemManager&) = delete;
    InventoryItemManager& operator=(const InventoryItemManager&) = delete;

    // The ledger outlives this manager (the market owns both).
    void Initialise(MutationHistoryManager& mutationHistoryManager);

    // Speaks of the inventory answer only. The item catalogue comes in through SetInventoryItems
    // and has a null state of its own, so a true here does not promise that items can be looked
    // up.
    bool HasInventory() const { return m_responseObjectHandler != nullptr; }
    std::shared_ptr<Inventory> GetInventoryObjectFromCache() const;
    // MarketManager's HasPurchasedNoAds and HasPurchasedProductWithClientID both end here, once
    // the catalogue has given them a product.
    bool HasPurchasedProduct(const std::shared_ptr<Product>& product) const;
    bool GetPlayerOwnsInventoryItem(const std::shared_ptr<InventoryItem>& item) const;
    int64_t GetPlayerInventoryQuantityOfInventoryItem(const std::shared_ptr<InventoryItem>& item) const;

    std::shared_ptr<InventoryItem> GetInventoryItemWithClientID(const std::string& clientID) const;
    std::shared_ptr<InventoryItem> GetInventoryItem(const std::string& code) const;
    // Null before the catalogue arrives.
    const std::vector<std::shared_ptr<InventoryItem>>* GetInventoryItems() const;
    // The returned list is the caller's own copy, while the items in it are shared.
    std::vector<std::shared_ptr<InventoryItem>> GetInventoryItemsByCategory(const std::string& categoryCode) const;
    std::vector<std::shared_ptr<InventoryItem>> GetInventoryItemsByRarity(const std::string& rarityCode) const;
    std::string GetCategoryCode(const std::string& categoryID) const;
    std::shared_ptr<ItemRarity> GetInventoryItemRarietyWithClientID(const std::string& clientID) const;
    std::shared_ptr<ItemRarity> GetInventoryItemRarietyWithID(const std::string& id) const;
    std::shared_ptr<InventoryGroup> GetInventoryItemGroupWithGroupID(const std::string& groupID) const;

    // Journals the product's items of a purchase for coins in the ledger.
    void PurchaseInventoryItemsFromProduct(const std::shared_ptr<Product>& product);
    // The device-side grant of a non-consumable store product's items.
    void AddProductSideEffectsToPlayerInventory(const std::shared_ptr<Product>& product);
    void RemoveProductSideEffectsFromPlayerInventory(const std::shared_ptr<Product>& product);

    void InventorySuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void FailedInventory() override;
    // The four lists come by value, so the sender can move them in and need not keep them alive
    // afterwards.
    void SetInventoryItems(std::vector<std::shared_ptr<InventoryItem>> items,
                           std::vector<std::shared_ptr<InventoryGroup>> groups,
                           std::vector<std::shared_ptr<InventoryCategory>> categories,
                           std::vector<std::shared_ptr<ItemRarity>> rarities) override;
    void FailedInventoryItems() override;

private:
    void HandleNewPlayer();
    void RequestCatalogueAndInventory();
    bool OwnsItemCode(const std::string& code) const;
    std::vector<std::string> SideEffectItemCodes(const Product& product) const;

    std::unique_ptr<TBServer::Requests::InventoryServer> m_inventoryServer;
    // A pointer, so that null can mean no catalogue yet, as distinct from a catalogue with no
    // items in it.
    std::unique_ptr<std::vector<std::shared_ptr<InventoryItem>>> m_inventoryItems;
    std::map<std::string, std::shared_ptr<InventoryItem>> m_inventoryItemsByCode;
    std::map<std::string, std::shared_ptr<InventoryGroup>> m_inventoryGroups;
    std::map<std::string, std::shared_ptr<InventoryCategory>> m_inventoryCategories;
    std::vector<std::shared_ptr<ItemRarity>> m_itemRarities;
    std::shared_ptr<ResponseObjectHandler> m_responseObjectHandler;
    // A set keeps one entry however often a value is inserted, which suits ProductManager granting
    // the saved purchases again with each catalogue answer.
    std::set<std::string> m_clientNonConsumablePurchases;
    // Not owned. Null until Initialise, which MarketManager calls with a ledger it has already
    // initialised.
    MutationHistoryManager* m_mutationHistoryManager = nullptr;
    // Declared last and so destroyed first, while the members above still exist.
    TBCore::Events::Subscription m_onNewPlayer;
};

}  // namespace TBMarket::Market
