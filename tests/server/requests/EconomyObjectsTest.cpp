/*
 * Checks how economy and cross-promotion objects read themselves from JSON, and how the extension
 * helpers answer questions about them. Each test feeds literal text through Parse, which fills a
 * new object, and then checks its members or hands it to a helper. The cases centre on the edges:
 * numbers beyond 32 bits, absent against empty values, entries of the wrong kind, keys that are
 * left unread and null objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/objects/ServerObjectFactory.h"
#include "server/requests/Bank.h"
#include "server/requests/CrossPromotionAd.h"
#include "server/requests/CrossPromotionLocationExtension.h"
#include "server/requests/Currency.h"
#include "server/requests/Inventory.h"
#include "server/requests/InventoryExtensions.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/Product.h"
#include "server/requests/ProductExtensions.h"
#include "server/requests/ProductSpecialOffer.h"
#include "server/requests/Purchase.h"
#include "server/requests/PurchaseRule.h"
#include "tests/server/ServerTestJson.h"

namespace {

using namespace TBServer::Requests;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// Starts from a new object each time, so a member whose key is absent from the text still shows
// its default; many checks below rely on that.
template <typename T>
std::shared_ptr<T> Parse(const std::string& text) {
    auto object = std::make_shared<T>();
    object->ParseResponse(servertest::Table(text), true);
    return object;
}

// Amounts must survive as 64-bit values. A signed 32-bit integer ends at 2,147,483,647, so
// 3,000,000,000 coins or a cost of 2,147,483,648 would not fit. The 7 keys show that small amounts
// are read into the same map.
TEST(EconomyObjectsTest, BankAndCurrencyMoneyAboveThe32BitRangeIsRead) {
    const auto bank = Parse<Bank>(
        R"({"object_id":"b1","object_type":"bank","balances":{"coins":3000000000,"gems":-5000000000,"keys":7}})");
    ASSERT_TRUE(bank->balances.has_value());
    EXPECT_EQ(bank->balances->at("coins"), 3'000'000'000LL);
    EXPECT_EQ(bank->balances->at("gems"), -5'000'000'000LL);
    EXPECT_EQ(bank->balances->at("keys"), 7);
    EXPECT_EQ(bank->objectID, "b1");

    const auto currency = Parse<Currency>(R"({"code":"coins","gifted_at_registration":4294967296})");
    EXPECT_EQ(currency->giftedAtRegistration, 4'294'967'296LL);

    const auto product = Parse<Product>(
        R"({"costs":[{"value":2147483648,"related_code":"coins"}],
            "side_effects":[{"quantity":9000000000,"related_code":"coins"},{"quantity":1,"related_code":"coins"}]})");
    EXPECT_EQ(ProductExtensions::GetCost(product), 2'147'483'648LL);
    // Quantities of the same code are added up: 9,000,000,000 + 1.
    EXPECT_EQ(ProductExtensions::GetCurrencyQuantity(product, "coins"), 9'000'000'001LL);
}

// Covers the answers for missing or malformed data: a cost of -1, an empty currency, no item codes
// and a quantity of 0. Only the first cost counts, so if that is not a table, the valid one after
// it is not used.
TEST(EconomyObjectsTest, ProductLookUpsNeverFail) {
    struct Case {
        const char* name;
        const char* json;
        int64_t cost;
        std::string currency;
        std::vector<std::string> itemCodes;
        int64_t goldQuantity;
    };
    const Case cases[] = {
        {"no costs or side effects", R"({})", -1, "", {}, 0},
        {"empty costs", R"({"costs":[]})", -1, "", {}, 0},
        {"first cost not a table", R"({"costs":[5,{"value":3,"related_code":"gold"}]})", -1, "", {}, 0},
        {"two costs, the first counts",
         R"({"costs":[{"value":30,"related_code":"gold"},{"value":1,"related_code":"gems"}]})",
         30,
         "gold",
         {},
         0},
        {"side effects in order, non-tables skipped, codes exact",
         R"({"side_effects":[{"quantity":2,"related_code":"gold"},7,{"quantity":5,"related_code":"Gold"},
                             {"quantity":3,"related_code":"gold"},{"quantity":1,"related_code":"hat"}]})",
         -1,
         "",
         {"gold", "Gold", "gold", "hat"},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto product = Parse<Product>(c.json);
        EXPECT_EQ(ProductExtensions::GetCost(product), c.cost);
        EXPECT_EQ(ProductExtensions::GetCostCurrency(product), c.currency);
        EXPECT_EQ(ProductExtensions::GetInventoryItemCodes(product), c.itemCodes);
        // In the last case the quantities 2 and 3 for "gold" give 5. The 7 is skipped and "Gold"
        // does not match, though the item code list keeps it, along with the repeated "gold".
        EXPECT_EQ(ProductExtensions::GetCurrencyQuantity(product, "gold"), c.goldQuantity);
    }
    // A null product gets the same answers as one without costs or side effects.
    EXPECT_EQ(ProductExtensions::GetCost(nullptr), -1);
    EXPECT_TRUE(ProductExtensions::GetInventoryItemCodes(nullptr).empty());
}

// An absent nested object stays a null pointer, while an empty one becomes an object full of
// defaults. Code that reads extraData or descriptions has to check the pointer first.
TEST(EconomyObjectsTest, ProductNestedObjectsKeepAbsentApartFromEmpty) {
    const auto without = Parse<Product>(R"({"code":"p1"})");
    EXPECT_EQ(without->extraData, nullptr);
    EXPECT_EQ(without->descriptions, nullptr);

    const auto empty = Parse<Product>(R"({"extra_data":{}})");
    ASSERT_NE(empty->extraData, nullptr);
    EXPECT_EQ(empty->extraData->costStarCount, 0);
    EXPECT_FALSE(empty->extraData->costFacebookShare);

    // The keys mix camel case and snake case, and some differ from the member they fill:
    // category_id goes to category and sub_category to subcategory. Renaming a member must not
    // change its key.
    const auto full = Parse<Product>(
        R"({"currencyCode":"EUR","priceCountry":"DE","description_2":"two","category_id":"c1","sub_category":"s",
            "extra_data":{"rewardVideoRequirement":3,"levelUnlockRequirement":4,"cost_star_count":5,"cost_url":"u"},
            "descriptions":{"banner_text_1":"b1","rosette_text_2":"r2"},"show_in_shop":true,"order":9})");
    EXPECT_EQ(full->currencyCode, "EUR");
    EXPECT_EQ(full->priceCountry, "DE");
    EXPECT_EQ(full->description2, "two");
    EXPECT_EQ(full->category, "c1");
    EXPECT_EQ(full->subcategory, "s");
    EXPECT_EQ(full->extraData->rewardVideoRequirement, 3);
    EXPECT_EQ(full->extraData->levelUnlockRequirement, 4);
    EXPECT_EQ(full->extraData->costStarCount, 5);
    EXPECT_EQ(full->descriptions->bannerText1, "b1");
    EXPECT_EQ(full->descriptions->rosetteText2, "r2");
    EXPECT_TRUE(full->showInShop);
    EXPECT_EQ(full->order, 9);
}

TEST(EconomyObjectsTest, AProductSaysWhetherThePlatformStoreSellsIt) {
    // The document does contain a price of 9.99, and it must be ignored: price keeps its default
    // value.
    const auto store = Parse<Product>(R"({"code":"no_ads","requires_store_receipt":true,"price":9.99})");
    EXPECT_TRUE(store->requiresStoreReceipt);
    EXPECT_EQ(store->price, TBCore::Utils::Decimal()) << "the price comes from the store, never the back end";
    EXPECT_FALSE(Parse<Product>(R"({"code":"livery"})")->requiresStoreReceipt) << "absent: paid from the bank";
}

// A null inventory, one without balances and one without the item all give 0, so callers cannot
// tell these apart by the result. Codes are matched by exact case.
TEST(EconomyObjectsTest, InventoryBalanceLookUp) {
    const auto without = Parse<Inventory>(R"({"player_id":"p"})");
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(without, "hat"), 0);
    const auto with = Parse<Inventory>(R"({"balances":{"hat":3}})");
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(with, "hat"), 3);
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(with, "Hat"), 0);
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(nullptr, "hat"), 0);
}

// Unlike the bank above, whose objectID is read, a purchase rule ignores object_id and updated_on,
// both inside a currency and as a document of its own. Rules therefore cannot be identified by
// objectID.
TEST(EconomyObjectsTest, PurchaseRulesLeaveTheDocumentKeysUnread) {
    const auto currency = Parse<Currency>(
        R"({"purchase_rules":[{"object_id":"r1","object_type":"purchase_rule","updated_on":5,
                               "product_code":"p","multiplier":2,"quantity":3}]})");
    ASSERT_TRUE(currency->purchaseRules.has_value());
    const auto& rule = currency->purchaseRules->at(0);
    EXPECT_EQ(rule->productCode, "p");
    EXPECT_EQ(rule->multiplier, 2);
    EXPECT_EQ(rule->quantity, 3);
    EXPECT_FALSE(rule->objectID.has_value());

    const auto topLevel = Parse<PurchaseRule>(R"({"object_id":"r2","updated_on":7,"quantity":1})");
    EXPECT_FALSE(topLevel->GetObjectID().has_value());
    // The text says 7, but the member keeps its default of 0.
    EXPECT_EQ(topLevel->updatedOn, 0);
    EXPECT_EQ(topLevel->quantity, 1);
}

TEST(EconomyObjectsTest, CatalogueObjectsReadTheirKeys) {
    const auto item = Parse<InventoryItem>(
        R"({"client_id":"c","item_category_id":"cat","inventory_group_id":"g","item_rarity_id":"r",
            "max_quantity":4,"consumable":true,"image_url":"i"})");
    EXPECT_EQ(item->clientID, "c");
    EXPECT_EQ(item->categoryID, "cat");
    EXPECT_EQ(item->groupId, "g");
    EXPECT_EQ(item->itemRarityID, "r");
    EXPECT_EQ(item->maxQuantity, 4);
    EXPECT_TRUE(item->consumable);

    // The same key does fill the member of that name in InventoryItem, so the two classes must not
    // be assumed to read alike.
    const auto group = Parse<InventoryGroup>(R"({"code":"g","consumable":true})");
    EXPECT_FALSE(group->consumable) << "no key fills it";

    const auto rarity = Parse<ItemRarity>(R"({"weight":0.25,"payback":3})");
    EXPECT_FLOAT_EQ(rarity->weight, 0.25f);
    EXPECT_EQ(rarity->payback, 3);

    // Trigger values and the cooldown go beyond 32 bits here, while repeat_count stays small.
    // Triggers become objects of their own, held by pointer.
    const auto offer = Parse<ProductSpecialOffer>(
        R"({"locations":["shop","boot"],"triggers":[{"condition_type":"level","value":6000000000}],
            "cooldown_timer":5000000000,"repeat_count":2})");
    EXPECT_EQ(offer->locations->size(), 2u);
    EXPECT_EQ(offer->triggers->at(0)->conditionType, "level");
    EXPECT_EQ(offer->triggers->at(0)->value, 6'000'000'000LL);
    EXPECT_EQ(offer->cooldownTimer, 5'000'000'000LL);

    EXPECT_EQ(Parse<MutationHistoryData>(R"({"current_mutation_index":12})")->currentMutationIndex, 12);
    EXPECT_TRUE(Parse<Purchase>(R"({"is_restore":true})")->isRestore);

    // Two keys differ from their members: actioned_url fills actionUrl and timer_ms fills timer,
    // which has to hold 3,000,000,000.
    const auto ad = Parse<CrossPromotionAd>(
        R"({"location_id":"loc","actioned_url":"https://a","timer_ms":3000000000,"ad_index":2})");
    EXPECT_EQ(ad->locationId, "loc");
    EXPECT_EQ(ad->actionUrl, "https://a");
    EXPECT_EQ(ad->timer, 3'000'000'000LL);
    EXPECT_EQ(ad->adIndex, 2);
}

// A setting is returned only if its stored kind is exactly the one asked for; nothing is
// converted. So 30.5 is not cut to 30, "3" is not read as 3, and 5,000,000,000 gives the fallback
// instead of a truncated number. Each fallback differs from the stored value, so a pass shows
// which of the two was returned.
TEST(CrossPromotionLocationExtensionTest, SettingsOfTheWrongKindFallBack) {
    const auto location = Parse<CrossPromotionLocationInfo>(
        R"({"custom_settings":{"loopList":true,"coolDown":30,"timeBefore":30.5,"bootsBetween":"3",
                               "adsBetween":null,"delayBeforeClose":5000000000,"adsBeforeFirst":{}}})");
    using Ext = CrossPromotionLocationExtension;
    EXPECT_TRUE(Ext::GetParam<bool>(location, "loopList", false));
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "coolDown", 0), 30);
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "timeBefore", -1), -1) << "a float";
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "bootsBetween", -1), -1) << "text";
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "adsBetween", -1), -1) << "null";
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "delayBeforeClose", -1), -1) << "a 64-bit integer";
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "adsBeforeFirst", -1), -1) << "a table";
    EXPECT_EQ(Ext::GetParam<int32_t>(location, "missing", 4), 4);
    EXPECT_FALSE(Ext::GetParam<bool>(location, "coolDown", false)) << "an int is not a bool";

    // With no custom settings, or no location at all, each look-up gives back the caller's
    // fallback, here 7 and true.
    const auto plain = Parse<CrossPromotionLocationInfo>(R"({"name":"boot","show_ads":true})");
    EXPECT_FALSE(plain->customSettings.has_value());
    EXPECT_TRUE(plain->showAds);
    EXPECT_EQ(Ext::GetParam<int32_t>(plain, "coolDown", 7), 7);
    EXPECT_TRUE(Ext::GetParam<bool>(plain, "loopList", true));
    EXPECT_EQ(Ext::GetParam<int32_t>(nullptr, "coolDown", 7), 7);
}

}  // namespace
