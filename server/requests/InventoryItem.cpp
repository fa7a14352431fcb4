/*
 * Ties the back end's keys to the members of the four catalogue classes, one field table per
 * class. Each table is a function-local static that extends the one from ServerObjectDocument, so
 * it is built on the first call, once even with several threads, and shared by all objects of the
 * class. The GetFields overrides in the header hand out these tables, so code that holds only the
 * base type still gets the fields of the real class.
 */
#include "server/requests/InventoryItem.h"

namespace TBServer::Requests {

// A member missing from this table has no key here and keeps its default. Two keys are longer than
// their members: "item_category_id" fills categoryID and "inventory_group_id" fills groupId.
const FieldTable& InventoryItem::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("name", &InventoryItem::name),
                                      MapField("description", &InventoryItem::description),
                                      MapField("consumable", &InventoryItem::consumable),
                                      MapField("client_id", &InventoryItem::clientID).Named("clientID"),
                                      MapField("item_category_id", &InventoryItem::categoryID).Named("categoryID"),
                                      MapField("inventory_group_id", &InventoryItem::groupId).Named("groupId"),
                                      MapField("image_url", &InventoryItem::imageURL).Named("imageURL"),
                                      MapField("code", &InventoryItem::code),
                                      MapField("purchase_rules", &InventoryItem::purchaseRules).Named("purchaseRules"),
                                      MapField("max_quantity", &InventoryItem::maxQuantity).Named("maxQuantity"),
                                      MapField("item_rarity_id", &InventoryItem::itemRarityID).Named("itemRarityID"),
                                  });
    return table;
}

// Here consumable is entered through FileField, whereas the item's field of the same name uses
// MapField: the group's flag has no back-end key, the item's has one.
const FieldTable& InventoryGroup::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("name", &InventoryGroup::name),
                                      MapField("description", &InventoryGroup::description),
                                      MapField("code", &InventoryGroup::code),
                                      MapField("image_url", &InventoryGroup::imageURL).Named("imageURL"),
                                      FileField("consumable", &InventoryGroup::consumable),
                                  });
    return table;
}

const FieldTable& InventoryCategory::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("name", &InventoryCategory::name),
                                      MapField("code", &InventoryCategory::code),
                                  });
    return table;
}

// The keys equal the member names, so no entry needs Named, which is used above where the two
// differ.
const FieldTable& ItemRarity::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("name", &ItemRarity::name),
                                      MapField("description", &ItemRarity::description),
                                      MapField("code", &ItemRarity::code),
                                      MapField("weight", &ItemRarity::weight),
                                      MapField("payback", &ItemRarity::payback),
                                  });
    return table;
}

}  // namespace TBServer::Requests
