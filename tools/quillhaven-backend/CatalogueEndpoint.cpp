/*
 * Serves the shop's catalogues from JSON texts built into the program. Describe picks a text by
 * name, decodes it, merges the additions that belong to it and stores the finished table in the
 * endpoint's handler, so a request only copies that table into an answer. The texts refer to each
 * other by id and code as plain strings, so a renamed item, currency or category has to change in
 * each text that names it. They are raw strings, so a syntax mistake in one shows up when its
 * catalogue is described, not at build time.
 */
#include "tools/quillhaven-backend/CatalogueEndpoint.h"

#include <stdexcept>
#include <string_view>

#include "core/utils/json/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// Each object stands under its own object_id, and order lists the same ids. The products use these
// names again: the coin pack grants "coin" through currency-coins, and the red livery costs 100
// "coin". There are no helper_objects here; Answer::Success adds an empty table for them.
constexpr std::string_view CURRENCIES_JSON = R"({
  "hits": {
    "currency-coins": {"object_id": "currency-coins", "object_type": "currency", "updated_on": 1,
                       "code": "coin", "name": "Coin", "plural": "Coins", "gifted_at_registration": 0,
                       "image_url": "", "purchase_rules": []},
    "currency-gems": {"object_id": "currency-gems", "object_type": "currency", "updated_on": 1,
                      "code": "gems", "name": "Gem", "plural": "Gems", "gifted_at_registration": 0,
                      "image_url": "", "purchase_rules": []}
  },
  "order": ["currency-coins", "currency-gems"]
})";

// The no-ads product and the coin pack are sold by the platform store (their
// codes are the store's product ids); the red livery is paid in coins.
constexpr std::string_view PRODUCTS_JSON = R"({
  "hits": {
    "product-no-ads": {"object_id": "product-no-ads", "object_type": "product", "updated_on": 1,
                       "client_id": "no_ads", "code": "no_ads", "name": "No adverts",
                       "requires_store_receipt": true, "consumable": false, "active": true,
                       "category_id": "category-shop", "product_type": "iap", "order": 1, "show_in_shop": true,
                       "costs": [],
                       "side_effects": [{"quantity": 1, "related_object_type": "inventory_item",
                                         "related_code": "no_ads", "related_object_id": "item-no-ads"}]},
    "product-coin-pack": {"object_id": "product-coin-pack", "object_type": "product", "updated_on": 1,
                          "client_id": "coin_pack", "code": "coin_pack", "name": "Coin pack",
                          "requires_store_receipt": true, "consumable": true, "active": true,
                          "category_id": "category-shop", "product_type": "iap", "order": 2, "show_in_shop": true,
                          "costs": [],
                          "side_effects": [{"quantity": 500, "related_object_type": "currency",
                                            "related_code": "coin", "related_object_id": "currency-coins"}],
                          "extra_data": {}},
    "product-red-livery": {"object_id": "product-red-livery", "object_type": "product", "updated_on": 1,
                           "client_id": "red_livery", "code": "red_livery_for_coins", "name": "Red livery",
                           "requires_store_receipt": false, "consumable": false, "active": true,
                           "category_id": "category-shop", "product_type": "soft", "order": 3,
                           "show_in_shop": true,
                           "costs": [{"value": 100, "related_object_type": "currency", "related_code": "coin",
                                      "id": "cost-red-livery"}],
                           "side_effects": [{"quantity": 1, "related_object_type": "inventory_item",
                                             "related_code": "red_livery", "related_object_id": "item-red-livery"}]}
  },
  "order": ["product-no-ads", "product-coin-pack", "product-red-livery"],
  "helper_objects": {
    "category-shop": {"object_id": "category-shop", "object_type": "product_category", "updated_on": 1,
                      "name": "Shop", "code": "shop"}
  }
})";

// Special offers, added to the products answer: the gold livery, a store
// product offered with a picture this peer serves, and no-ads without a
// picture from the third boot on. The no-ads offer comes first, so at the
// first boots the choice passes over it by its trigger.
constexpr std::string_view SPECIAL_OFFERS_JSON = R"({
  "hits": {
    "product-gold-livery": {"object_id": "product-gold-livery", "object_type": "product", "updated_on": 1,
                            "client_id": "gold_livery", "code": "gold_livery", "name": "Gold livery",
                            "requires_store_receipt": true, "consumable": false, "active": true,
                            "category_id": "category-shop", "product_type": "iap", "order": 4,
                            "show_in_shop": false, "costs": [],
                            "side_effects": [{"quantity": 1, "related_object_type": "inventory_item",
                                              "related_code": "gold_livery", "related_object_id": "item-gold-livery"}]}
  },
  "order": ["product-gold-livery"],
  "helper_objects": {
    "offer-no-ads": {"object_id": "offer-no-ads", "object_type": "product_special_offer", "updated_on": 1,
                     "product_code": "no_ads", "old_product_code": "", "image_url": "",
                     "title": "No more adverts", "subtitle": "Play without breaks", "body": "One purchase, for good.",
                     "current_pricing_descriptor": "Only", "previous_pricing_descriptor": "",
                     "locations": ["home"], "triggers": [{"condition_type": "boot_count", "value": 3}],
                     "repeat_count": 2, "cooldown_timer": 0, "cooldown_sessions": 0, "cooldown_boots": 1},
    "offer-gold-livery": {"object_id": "offer-gold-livery", "object_type": "product_special_offer", "updated_on": 1,
                          "product_code": "gold_livery", "old_product_code": "", "image_url": "images/256x128.png",
                          "title": "Gold livery", "subtitle": "For your train", "body": "Shine on every track.",
                          "current_pricing_descriptor": "Now", "previous_pricing_descriptor": "",
                          "locations": ["home"], "triggers": [{"condition_type": "boot_count", "value": 1}],
                          "repeat_count": -1, "cooldown_timer": 0, "cooldown_sessions": 0, "cooldown_boots": 0}
  }
})";

// Appends the entries of `extra` under `key` to those of `resources`.
void AppendEntries(JsonTable& resources, const JsonTable& extra, std::string_view key) {
    // One key is merged per call, so the caller decides which parts of an addition count; a key
    // the addition lacks changes nothing.
    const JsonValue* added = extra.Find(key);
    if (added == nullptr) return;
    // A reference into resources, so the additions below change the caller's table and not a copy.
    JsonValue& target = resources[key];
    // Lists grow at the end, so the base entries keep their places before the added ones. Both
    // sides must be lists, or both tables: when the kinds differ, nothing is added.
    if (const JsonList* list = added->AsList(); list != nullptr && target.AsList() != nullptr) {
        for (const JsonValue& value : *list) target.AsList()->push_back(value);
    } else if (const JsonTable* table = added->AsTable(); table != nullptr && target.AsTable() != nullptr) {
        for (const auto& [name, value] : *table) target.AsTable()->Set(name, value);
    }
}

// Holds the item that the red livery product grants: that product's side effect names both the id
// item-red-livery and the code red_livery, so the two texts must change together. The item points
// to its category, group and rarity by id, and those three records travel as helper objects, not
// as hits, which keeps them out of order.
constexpr std::string_view INVENTORY_ITEMS_JSON = R"({
  "hits": {
    "item-red-livery": {"object_id": "item-red-livery", "object_type": "inventory_item", "updated_on": 1,
                        "code": "red_livery", "name": "Red livery", "description": "", "consumable": false,
                        "client_id": "", "item_category_id": "category-livery", "inventory_group_id": "group-train",
                        "item_rarity_id": "rarity-common", "image_url": "", "max_quantity": 1, "purchase_rules": []}
  },
  "order": ["item-red-livery"],
  "helper_objects": {
    "group-train": {"object_id": "group-train", "object_type": "inventory_group", "updated_on": 1,
                    "name": "Train", "description": "", "code": "train", "image_url": ""},
    "category-livery": {"object_id": "category-livery", "object_type": "inventory_item_category", "updated_on": 1,
                        "name": "Livery", "code": "livery"},
    "rarity-common": {"object_id": "rarity-common", "object_type": "item_rarity", "updated_on": 1,
                      "name": "Common", "description": "", "code": "common", "weight": 1.0, "payback": 0}
  }
})";

// The weekly and monthly subscriptions, sold by the platform store; either
// grants the item that proves a subscription. Added to the products and the
// inventory items answers on their own, after the rest of each catalogue.
constexpr std::string_view SUBSCRIPTION_PRODUCTS_JSON = R"({
  "hits": {
    "product-subscription-weekly": {"object_id": "product-subscription-weekly", "object_type": "product",
                                    "updated_on": 1, "client_id": "subscription_weekly",
                                    "code": "subscription_weekly", "name": "Weekly subscription",
                                    "requires_store_receipt": true, "consumable": false, "active": true,
                                    "category_id": "category-shop", "product_type": "subscription", "order": 10,
                                    "show_in_shop": false, "costs": [],
                                    "side_effects": [{"quantity": 1, "related_object_type": "inventory_item",
                                                      "related_code": "subscription",
                                                      "related_object_id": "item-subscription"}]},
    "product-subscription-monthly": {"object_id": "product-subscription-monthly", "object_type": "product",
                                     "updated_on": 1, "client_id": "subscription_monthly",
                                     "code": "subscription_monthly", "name": "Monthly subscription",
                                     "requires_store_receipt": true, "consumable": false, "active": true,
                                     "category_id": "category-shop", "product_type": "subscription", "order": 11,
                                     "show_in_shop": false, "costs": [],
                                     "side_effects": [{"quantity": 1, "related_object_type": "inventory_item",
                                                       "related_code": "subscription",
                                                       "related_object_id": "item-subscription"}]}
  },
  "order": ["product-subscription-weekly", "product-subscription-monthly"]
})";

// The item that both subscription products grant. It borrows category-livery, group-train and
// rarity-common from the inventory items text above, so it brings no helper objects of its own and
// is complete only once merged there.
constexpr std::string_view SUBSCRIPTION_ITEMS_JSON = R"({
  "hits": {
    "item-subscription": {"object_id": "item-subscription", "object_type": "inventory_item", "updated_on": 1,
                          "code": "subscription", "name": "Subscription", "description": "", "consumable": false,
                          "client_id": "subscription", "item_category_id": "category-livery",
                          "inventory_group_id": "group-train", "item_rarity_id": "rarity-common", "image_url": "",
                          "max_quantity": 1, "purchase_rules": []}
  },
  "order": ["item-subscription"]
})";

// Picks the base text only; Resources merges the offers and subscriptions. The comparison is by
// content, as name is a std::string. An unknown name throws instead of giving an empty catalogue,
// so a misspelt name fails when the endpoint is described.
std::string_view TextOf(const std::string& name) {
    if (name == CatalogueEndpoint::CURRENCIES) return CURRENCIES_JSON;
    if (name == CatalogueEndpoint::PRODUCTS) return PRODUCTS_JSON;
    if (name == CatalogueEndpoint::INVENTORY_ITEMS) return INVENTORY_ITEMS_JSON;
    throw std::logic_error("no built-in catalogue named " + name);
}

}  // namespace

// Decodes and merges once, before the endpoint exists, so a broken text or an unknown name throws
// from here and not while a request is being answered.
Endpoint CatalogueEndpoint::Describe(const std::string& name) {
    JsonTable resources = Resources(name);
    return Endpoint{name,
                    [resources](const EndpointCall& call) {
                        // One refusal covers two cases: another method, such as POST, and a GET
                        // that carries any segment, since a catalogue is answered only as a whole.
                        if (call.method != "GET" || !call.segments.empty()) {
                            return Answer::Failure(405, "Method not allowed");
                        }
                        // The captured table is const inside the handler and Success takes its
                        // resources by value, so each call works on its own copy and completing
                        // the keys leaves the stored catalogue unchanged.
                        return Answer::Success(200, "OK", resources);
                    },
                    nullptr};
}

namespace {

// Turns a built-in text into a table or throws. The name serves only the error message: offers and
// subscriptions are decoded under the name of the catalogue they join, so a mistake in the offers
// text is reported as "products".
JsonTable Decoded(std::string_view text, const std::string& name) {
    bool success = false;
    JsonValue decoded = JsonSerializer::JsonDecode(text, success);
    // A text such as [1, 2] is valid JSON but no table, so both checks must pass before AsTable is
    // dereferenced below.
    if (!success || !decoded.IsTable()) throw std::logic_error("the built-in catalogue " + name + " is not JSON");
    // Moves the table out of the local value, which ends here anyway, to spare a copy of the whole
    // catalogue.
    return std::move(*decoded.AsTable());
}

}  // namespace

// Builds the full catalogue in a fixed sequence, base text, offers, subscriptions, which is also
// the sequence of the order list. Products end up with 3 + 1 + 2 = 6 ids, from product-no-ads to
// product-subscription-monthly, and inventory items with 1 + 1 = 2; currencies are returned as
// decoded.
JsonTable CatalogueEndpoint::Resources(const std::string& name) {
    JsonTable resources = Decoded(TextOf(name), name);
    if (name == PRODUCTS) {
        const JsonTable offers = Decoded(SPECIAL_OFFERS_JSON, name);
        // helper_objects is merged too because the two offers live there and not among the hits;
        // together with category-shop the products then hold three helper objects.
        for (const char* key : {"hits", "order", "helper_objects"}) AppendEntries(resources, offers, key);
        const JsonTable subscriptions = Decoded(SUBSCRIPTION_PRODUCTS_JSON, name);
        // The subscriptions text has no helper_objects: its products point to category-shop, which
        // the base text already brought.
        for (const char* key : {"hits", "order"}) AppendEntries(resources, subscriptions, key);
    }
    if (name == INVENTORY_ITEMS) {
        const JsonTable items = Decoded(SUBSCRIPTION_ITEMS_JSON, name);
        // Two keys are enough here as well, since the helper objects the subscription item points
        // to are already in the base text.
        for (const char* key : {"hits", "order"}) AppendEntries(resources, items, key);
    }
    return resources;
}

}  // namespace backend
