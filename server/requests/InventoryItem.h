// The item catalogue: items, and the groups, categories and rarities that
// sort them. Each is a document of its own type.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"
#include "server/requests/PurchaseRule.h"

namespace TBServer::Requests {

// One entry of the catalogue; how many of it a player holds is kept apart, in the balances of
// Inventory, by item code.
class InventoryItem : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "inventory_item";

    // A ServerString can be without a value, so test it before dereferencing. The plain numbers
    // and flags cannot show absence: a maxQuantity of 0 may be a sent 0 or just the default.
    ServerString name;
    ServerString description;
    bool consumable = false;
    ServerString clientID;
    ServerString categoryID;
    ServerString groupId;
    ServerString imageURL;
    ServerString code;
    // The array may be absent as a whole, and its entries are pointers, so check both before use.
    ServerArray<std::shared_ptr<PurchaseRule>> purchaseRules;
    int32_t maxQuantity = 0;
    ServerString itemRarityID;

    static const FieldTable& Fields();
    // Virtual, so a caller with a base reference gets this class's table; a subclass that adds
    // fields needs its own Fields and override.
    const FieldTable& GetFields() const override { return Fields(); }
};

class InventoryGroup : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "inventory_group";

    ServerString name;
    ServerString description;
    ServerString code;
    ServerString imageURL;
    // No key fills it.
    bool consumable = false;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class InventoryCategory : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "inventory_item_category";

    ServerString name;
    ServerString code;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class ItemRarity : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "item_rarity";

    ServerString name;
    ServerString description;
    ServerString code;
    float weight = 0.0f;
    int32_t payback = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
