#include "tools/quillhaven-backend/CatalogueEndpoint.h"

#include <stdexcept>
#include <string_view>

#include "core/utils/json/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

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

constexpr std::string_view CROSS_PROMOTION_JSON = R"({
  "hits": {
    "cross-ad-1": {"object_id": "cross-ad-1", "object_type": "cross_promotion_ad", "updated_on": 1,
                   "location_id": "cross-location-results", "name": "Other game", "ad_index": 0,
                   "video_url": "", "loop_count": 1, "status": "active", "actioned_url": "https://example.com/",
                   "backup_image_url": "", "timer_ms": 5000}
  },
  "order": ["cross-ad-1"],
  "helper_objects": {
    "cross-location-results": {"object_id": "cross-location-results", "object_type": "cross_promotion_location",
                               "updated_on": 1, "name": "results", "mute": true, "show_ads": false,
                               "daily_reset": false, "custom_settings": {"coolDown": 30, "loopList": false}}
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

JsonTable Decode(std::string_view text, const std::string& name) {
    bool success = false;
    JsonValue decoded = JsonSerializer::JsonDecode(text, success);
    if (!success || !decoded.IsTable()) throw std::logic_error("the built-in catalogue " + name + " is not JSON");
    return std::move(*decoded.AsTable());
}

// The addition's hits join the catalogue's, its order goes after the catalogue's.
void Append(JsonTable& catalogue, std::string_view addition, const std::string& name) {
    JsonTable extra = Decode(addition, name);
    JsonValue* hits = catalogue.Find("hits");
    JsonValue* order = catalogue.Find("order");
    if (hits == nullptr || !hits->IsTable() || order == nullptr || order->AsList() == nullptr) {
        throw std::logic_error("the built-in catalogue " + name + " has no hits or order");
    }
    for (const auto& [key, value] : *extra.Find("hits")->AsTable()) hits->AsTable()->Set(key, value);
    for (const JsonValue& id : *extra.Find("order")->AsList()) order->AsList()->push_back(id);
}

std::string_view TextOf(const std::string& name) {
    if (name == CatalogueEndpoint::CURRENCIES) return CURRENCIES_JSON;
    if (name == CatalogueEndpoint::PRODUCTS) return PRODUCTS_JSON;
    if (name == CatalogueEndpoint::INVENTORY_ITEMS) return INVENTORY_ITEMS_JSON;
    if (name == CatalogueEndpoint::CROSS_PROMOTION) return CROSS_PROMOTION_JSON;
    throw std::logic_error("no built-in catalogue named " + name);
}

}  // namespace

Endpoint CatalogueEndpoint::Describe(const std::string& name) {
    JsonTable resources = Resources(name);
    return Endpoint{name,
                    [resources](const EndpointCall& call) {
                        if (call.method != "GET" || !call.segments.empty()) {
                            return Answer::Failure(405, "Method not allowed");
                        }
                        return Answer::Success(200, "OK", resources);
                    },
                    nullptr};
}

JsonTable CatalogueEndpoint::Resources(const std::string& name) {
    JsonTable resources = Decode(TextOf(name), name);
    if (name == PRODUCTS) Append(resources, SUBSCRIPTION_PRODUCTS_JSON, name);
    if (name == INVENTORY_ITEMS) Append(resources, SUBSCRIPTION_ITEMS_JSON, name);
    return resources;
}

}  // namespace backend
