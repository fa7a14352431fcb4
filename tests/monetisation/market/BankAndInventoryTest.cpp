// The bank and inventory mirrors over the real back-end client and a scripted
// transport: which answers they keep, which events they raise, and how the
// inventory counts ownership from the back end, the ledger and this device.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BaseProvider.h"
#include "core/facade/Brolvane.h"
#include "monetisation/market/BankManager.h"
#include "monetisation/market/Currencies.h"
#include "monetisation/market/InventoryItemManager.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "server/events/ServerEvents.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/Product.h"
#include "tests/server/QueueFixture.h"

namespace {

using namespace queuetest;
using TBMarket::Events::MarketEvents;
using TBMarket::Market::BankManager;
using TBMarket::Market::Currencies;
using TBMarket::Market::InventoryItemManager;
using TBMarket::Market::MutationHistoryManager;
using TBServer::Requests::InventoryCategory;
using TBServer::Requests::InventoryGroup;
using TBServer::Requests::InventoryItem;
using TBServer::Requests::ItemRarity;
using TBServer::Requests::Product;

// Serves both as the key in a bank's balances and as the code of a currency object, which keeps
// the two in step.
constexpr const char* COIN = Currencies::CURRENCY_COINS;

void SetOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

// The fields are taken by value and the id, type and stamp are set on that copy. The stamp rises
// with each object built, so an object built for a later answer is newer than the earlier one of
// the same id. That lets a mirror tell a fresh answer from its cached one.
JsonTable Object(const std::string& id, const std::string& type, JsonTable fields) {
    static int64_t s_updatedOn = 0;
    fields.Set("object_id", id);
    fields.Set("object_type", type);
    fields.Set("updated_on", ++s_updatedOn);
    return fields;
}

// Resources whose hits are these objects, in order, with these helpers.
JsonTable Resources(const std::vector<JsonTable>& hits, const std::vector<JsonTable>& helpers = {}) {
    JsonTable table;
    JsonList order;
    for (const JsonTable& hit : hits) {
        // Read without a check, so the tables passed in must carry a string object_id, as those
        // made by Object do. The id becomes both the key in hits and the entry in order, so it
        // must be unique in one answer.
        const std::string id = *hit.Find("object_id")->AsString();
        table.Set(id, hit);
        order.emplace_back(id);
    }
    JsonTable resources{{"hits", table}, {"order", order}};
    // Without helpers the key is left out, not sent empty.
    if (!helpers.empty()) {
        JsonTable helperTable;
        for (const JsonTable& helper : helpers) helperTable.Set(*helper.Find("object_id")->AsString(), helper);
        resources.Set("helper_objects", helperTable);
    }
    return resources;
}

// The id is fixed, so a second answer updates the same bank instead of adding another.
JsonTable BankObject(int64_t coins) {
    return Object("bank-1", "bank", {{"balances", JsonTable{{COIN, coins}}}});
}

// Writes down the records the schema hub sends.
class RecordList final : public TBAnalytics::Analytics::BaseProvider {
public:
    // Keeps a reference to the test's vector, so the test reads the records straight from its own
    // variable. The vector must exist for as long as events can be logged.
    explicit RecordList(std::vector<JsonTable>& sent) : m_sent(sent) {}
    void StartSession() override {}
    void FlushSession() override {}
    void LogEventInternal(TBAnalytics::Analytics::BaseSchema& schema) override {
        m_sent.push_back(schema.GetDataHastable());
    }

private:
    std::vector<JsonTable>& m_sent;
};

// Puts a real client behind Brolvane and counts what passes on both sides: m_reached counts
// answers handed out by the transport, and m_events the market events raised. A test fills
// m_answers, starts a manager and then waits on one of these counts.
class MirrorTest : public QueueTest {
protected:
    MirrorTest() {
        Start();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        m_transport->SetResponder([this](const platform::WebRequest& request) {
            const std::string path = request.url.substr(std::string(BASE).size());
            const std::string endpoint = path.substr(0, path.find('?'));
            const auto found = m_answers.find(endpoint);
            // An endpoint with no scripted answer hangs and is not counted, so a test can leave
            // one request waiting while it looks at another.
            if (found == m_answers.end()) return Reply::Hang();
            ++m_reached[endpoint];
            // The answer is built at the moment of the request. A lambda that captures a local by
            // reference therefore sends its current value, with new stamps.
            return Ok(found->second());
        });
        m_subscriptions.push_back(MarketEvents::BankFetched.Subscribe([this] { ++m_events["BankFetched"]; }));
        m_subscriptions.push_back(MarketEvents::CurrencyUpdated.Subscribe([this] { ++m_events["CurrencyUpdated"]; }));
        m_subscriptions.push_back(MarketEvents::InventoryFetched.Subscribe([this] { ++m_events["InventoryFetched"]; }));
        m_subscriptions.push_back(
            MarketEvents::InventoryItemsFetched.Subscribe([this] { ++m_events["InventoryItemsFetched"]; }));
    }

    // Reached means that the transport has replied, not that the manager has handled the reply. A
    // test that needs the effect must also wait for an event.
    bool UntilReached(const std::string& endpoint, int count) {
        return Until([&] { return m_reached[endpoint] >= count; });
    }

    // The answer each endpoint gets; endpoints without one hang.
    std::map<std::string, std::function<JsonTable()>> m_answers;
    std::map<std::string, int> m_reached;
    std::map<std::string, int> m_events;
    // Declared after m_events and so destroyed before it. The handlers write into that map and
    // must not run once it is gone.
    std::vector<TBCore::Events::Subscription> m_subscriptions;
};

TEST_F(MirrorTest, ACachedBankUpdatesBalancesWithoutBankFetchedAndTheFreshOneRaisesIt) {
    int64_t coins = 30;
    // Captures coins by reference, so changing the variable changes the next answer. The bank then
    // goes from 30 to 5,000,000,000 under the same id.
    m_answers["bank"] = [&] { return Resources({BankObject(coins)}); };
    BankManager bank;
    EXPECT_EQ(bank.GetCurrencyBalance(COIN), 0) << "before any answer";
    bank.Initialise();
    ASSERT_TRUE(Until([&] { return m_events["BankFetched"] == 1; }));
    EXPECT_EQ(bank.GetCurrencyBalance(COIN), 30);

    // Too large for 32 bits: cut down to that size it would read 705,032,704, so the check also
    // shows that balances stay 64-bit.
    coins = 5'000'000'000;
    TBServer::Events::ServerEvents::SendNewPlayerEvent(nullptr);
    // Checked with no wait after the event, so the 30 comes from the cached bank. BankFetched
    // stays at 1 until the new answer arrives and raises it to 2.
    EXPECT_EQ(bank.GetCurrencyBalance(COIN), 30) << "the cached bank answers at once";
    EXPECT_EQ(m_events["BankFetched"], 1);
    ASSERT_TRUE(Until([&] { return m_events["BankFetched"] == 2; }));
    EXPECT_EQ(bank.GetCurrencyBalance(COIN), 5'000'000'000);
    // A currency the bank does not list reads as 0, as does any currency before the first answer.
    EXPECT_EQ(bank.GetCurrencyBalance("gem"), 0);
}

TEST_F(MirrorTest, AnAnswerWhoseHitIsNoBankYieldsTheBankAmongItsHelpers) {
    m_answers["bank"] = [] {
        // The hit is a currency and the bank comes as a helper, so taking the first hit as the
        // bank would lose the 45 coins.
        return Resources({Object("coin-def", "currency", {{"code", COIN}})}, {BankObject(45)});
    };
    BankManager bank;
    bank.Initialise();
    ASSERT_TRUE(Until([&] { return m_events["BankFetched"] == 1; }));
    ASSERT_NE(bank.GetBankObjectFromCache(), nullptr);
    EXPECT_EQ(bank.GetCurrencyBalance(COIN), 45);
}

TEST_F(MirrorTest, ACurrenciesAnswerWithThreeCurrenciesRaisesCurrencyUpdatedThreeTimes) {
    // The bank endpoint has no answer here, so its request hangs. That shows that the three events
    // come from the currencies, one for each object in the answer, and do not depend on a bank
    // being held.
    m_answers["currencies"] = [] {
        return Resources({Object("c1", "currency", {{"code", COIN}}), Object("c2", "currency", {{"code", "gem"}}),
                          Object("c3", "currency", {{"code", "ticket"}})});
    };
    BankManager bank;
    bank.Initialise();
    ASSERT_TRUE(UntilReached("currencies", 1));
    ASSERT_TRUE(Until([&] { return m_events["CurrencyUpdated"] == 3; }));
    EXPECT_EQ(bank.GetBankObjectFromCache(), nullptr) << "the bank request still waits";
}

// Each grant is an item code with a quantity and becomes one side effect, in the given order. A
// quantity of 0 is kept, which lets a test tell a side effect that grants nothing from one that is
// absent.
std::shared_ptr<Product> MakeProduct(const std::string& code, std::vector<std::pair<std::string, int64_t>> grants,
                                     bool consumable = false) {
    auto product = std::make_shared<Product>();
    product->code = code;
    product->consumable = consumable;
    std::vector<std::shared_ptr<Product::SideEffect>> sideEffects;
    for (const auto& [item, quantity] : grants) {
        auto sideEffect = std::make_shared<Product::SideEffect>();
        sideEffect->relatedCode = item;
        sideEffect->quantity = quantity;
        sideEffects.push_back(std::move(sideEffect));
    }
    // With no grants this still sets a list, an empty one, so such a product has side effects of
    // length zero and not an unset field.
    product->sideEffects = std::move(sideEffects);
    return product;
}

// The three sources of ownership, each holding its own items.
class InventoryTest : public MirrorTest {
protected:
    InventoryTest() {
        // The balances cover the three signs: horn at 1, debt at -1 and spent at 0. No catalogue
        // item exists for debt or spent, so ownership of these is judged by balance alone.
        m_answers["inventory"] = [] {
            return Resources({Object("inventory-1", "base_inventory",
                                     {{"balances", JsonTable{{"horn", 1}, {"debt", -1}, {"spent", 0}}}})});
        };
        m_answers["inventory-items"] = [] {
            const auto item = [](const char* id, const char* code, const char* clientId, const char* category,
                                 const char* rarity) {
                return Object(id, "inventory_item", {{"code", code}, {"client_id", clientId},
                                                     {"item_category_id", category}, {"item_rarity_id", rarity}});
            };
            // The items overlap on purpose. Horn and flag share a client id and a category; bell
            // and flag share a rarity. Items point to categories and rarities by id, such as cat1,
            // while the look-ups by category and rarity take the code, such as "sound".
            return Resources(
                {item("i1", "horn", "horn_c", "cat1", "r2"), item("i2", "bell", "bell_c", "cat2", "r1"),
                 item("i3", "flag", "horn_c", "cat1", "r1")},
                {Object("cat1", "inventory_item_category", {{"code", "sound"}}),
                 Object("cat2", "inventory_item_category", {{"code", "look"}}),
                 Object("g1", "inventory_group", {{"code", "extras"}}),
                 Object("r1", "item_rarity", {{"code", "common"}}), Object("r2", "item_rarity", {{"code", "rare"}})});
        };
    }

    // Kept out of the constructor so that a test can go offline or change an answer first. The
    // ledger is initialised before the inventory is given it.
    void StartInventory() {
        m_ledger.Initialise();
        m_inventory.Initialise(m_ledger);
    }

    // Declared before the inventory, which works with it, so it is destroyed after it.
    MutationHistoryManager m_ledger;
    InventoryItemManager m_inventory;
};

TEST_F(InventoryTest, AProductIsOwnedWhenEveryItItGrantsIsOwnedFromAnySource) {
    StartInventory();
    // Waits for the back end's balances, as the cases with horn and debt depend on them. Lamp then
    // goes to the ledger and flag to this device, so each of the three has one source.
    ASSERT_TRUE(Until([&] { return m_events["InventoryFetched"] == 1; }));
    ASSERT_TRUE(m_ledger.DoInventoryTransaction("lamp", 1));
    m_inventory.AddProductSideEffectsToPlayerInventory(MakeProduct("store_pack", {{"flag", 1}}));

    struct Case {
        const char* name;
        std::shared_ptr<Product> product;
        bool owned;
    };
    // Any balance other than zero counts as owned, so debt at -1 passes and spent at 0 does not.
    // One missing item fails the whole product: horn is held but bell is not. A product without
    // grants is not owned, although it has no item that is missing.
    const Case cases[] = {
        {"no product", nullptr, false},
        {"no side effects", MakeProduct("empty", {}), false},
        {"an item the back end holds", MakeProduct("p", {{"horn", 1}}), true},
        {"an item of a negative balance", MakeProduct("p", {{"debt", 1}}), true},
        {"an item of a zero balance", MakeProduct("p", {{"spent", 1}}), false},
        {"an item only the ledger holds", MakeProduct("p", {{"lamp", 1}}), true},
        {"an item granted on this device", MakeProduct("p", {{"flag", 1}}), true},
        {"one of the items not owned", MakeProduct("p", {{"horn", 1}, {"bell", 1}}), false},
        {"all three sources together", MakeProduct("p", {{"horn", 1}, {"lamp", 1}, {"flag", 1}}), true},
    };
    for (const Case& test : cases) EXPECT_EQ(m_inventory.HasPurchasedProduct(test.product), test.owned) << test.name;
}

TEST_F(InventoryTest, APurchaseJournalledOfflineIsOwnedAtOnceBeforeAnyAnswer) {
    // Must come before StartInventory, so that no request can bring balances in. What the test
    // finds owned then comes from the ledger.
    SetOnline(false);
    StartInventory();
    std::vector<JsonTable> records;
    // The handler and the schema manager are registered before the purchase, because the purchase
    // call itself sends the records checked below.
    auto analytics = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    analytics->Initialize(std::nullopt);
    auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
    schemas->RegisterProvider(std::make_unique<RecordList>(records));
    TBCore::Brolvane::InitialiseAnalyticsBrolvane(analytics, schemas);

    const auto product = MakeProduct("horn_pack", {{"bell", 2}, {"lamp", 0}});
    EXPECT_FALSE(m_inventory.HasPurchasedProduct(MakeProduct("p", {{"bell", 1}})));
    // One call does two things: it journals the quantities in the ledger and sends an analytics
    // record for each side effect. Bell at 2 gives one mutation and one record; lamp at 0 gives a
    // record and no mutation.
    m_inventory.PurchaseInventoryItemsFromProduct(product);

    EXPECT_FALSE(m_inventory.HasInventory());
    // Asks for one bell after two were journalled, through a different product. Ownership follows
    // the item codes and not the product that was bought.
    EXPECT_TRUE(m_inventory.HasPurchasedProduct(MakeProduct("p", {{"bell", 1}})));
    EXPECT_FALSE(m_inventory.HasPurchasedProduct(MakeProduct("p", {{"lamp", 1}})))
        << "a quantity of 0 journals nothing";
    const std::vector<MutationHistoryManager::Mutation> pending = m_ledger.GetPendingMutations();
    // Asserted, not expected, because the lines below index into the list. The same goes for the
    // count of records.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].objectType, MutationHistoryManager::ObjectType::INVENTORY);
    EXPECT_EQ(pending[0].objectKey, "bell");
    EXPECT_EQ(pending[0].amount, 2);

    ASSERT_EQ(records.size(), 2u) << "one game-item record per side effect, the empty one too";
    // The records keep the order of the side effects, so bell is first and lamp second.
    EXPECT_EQ(*records[0].Find("game_item_type"), JsonValue("bell"));
    EXPECT_EQ(*records[0].Find("game_item_value"), JsonValue(2));
    EXPECT_EQ(*records[0].Find("game_item_context"), JsonValue("purchase from product horn_pack"));
    EXPECT_EQ(*records[1].Find("game_item_type"), JsonValue("lamp"));
    EXPECT_EQ(*records[1].Find("game_item_value"), JsonValue(0));
}

TEST_F(InventoryTest, OnlyNonConsumableProductsGrantOnThisDevice) {
    StartInventory();
    const auto consumable = MakeProduct("coins", {{"bell", 1}}, true);
    const auto lasting = MakeProduct("no_ads", {{"no_ads_item", 1}});
    // The consumable adds nothing, so the bell it grants stays unowned. The lasting product adds
    // no_ads_item, and taking its side effects away again ends the ownership.
    m_inventory.AddProductSideEffectsToPlayerInventory(consumable);
    m_inventory.AddProductSideEffectsToPlayerInventory(lasting);
    EXPECT_FALSE(m_inventory.HasPurchasedProduct(consumable));
    EXPECT_TRUE(m_inventory.HasPurchasedProduct(lasting));
    m_inventory.RemoveProductSideEffectsFromPlayerInventory(lasting);
    EXPECT_FALSE(m_inventory.HasPurchasedProduct(lasting));
}

TEST_F(InventoryTest, TheCatalogueAnswersItsLookUpsOnceItArrives) {
    StartInventory();
    // Checked with no wait, before an answer can have been handled. A single look-up and the full
    // list give null, while a look-up by category gives an empty list, so a caller can loop over
    // it without a check.
    EXPECT_EQ(m_inventory.GetInventoryItemWithClientID("horn_c"), nullptr) << "before the catalogue";
    EXPECT_EQ(m_inventory.GetInventoryItems(), nullptr);
    EXPECT_TRUE(m_inventory.GetInventoryItemsByCategory("sound").empty());
    ASSERT_TRUE(Until([&] { return m_events["InventoryItemsFetched"] == 1; }));

    const auto codes = [](const std::vector<std::shared_ptr<InventoryItem>>& items) {
        std::vector<std::string> found;
        // An item without a code shows as a question mark, so it would fail the comparison and not
        // be passed over.
        for (const auto& item : items) found.push_back(item->code.value_or("?"));
        return found;
    };
    ASSERT_NE(m_inventory.GetInventoryItems(), nullptr);
    // The items keep the order of the answer. The look-up by client id relies on this: horn_c
    // belongs to both horn and flag, and horn comes first.
    EXPECT_EQ(codes(*m_inventory.GetInventoryItems()), (std::vector<std::string>{"horn", "bell", "flag"}));
    EXPECT_EQ(m_inventory.GetInventoryItemWithClientID("horn_c")->code, "horn") << "the first with that client id";
    EXPECT_EQ(m_inventory.GetInventoryItem("bell")->clientID, "bell_c");
    EXPECT_EQ(codes(m_inventory.GetInventoryItemsByCategory("sound")), (std::vector<std::string>{"horn", "flag"}));
    EXPECT_TRUE(m_inventory.GetInventoryItemsByCategory("unknown").empty());
    // "common" is the code of r1, which bell and flag carry, so the search goes from code to
    // rarity and from there to items.
    EXPECT_EQ(codes(m_inventory.GetInventoryItemsByRarity("common")), (std::vector<std::string>{"bell", "flag"}));
    EXPECT_EQ(m_inventory.GetCategoryCode("cat2"), "look");
    // An unknown category id gives an empty string, where an unknown group id gives null.
    EXPECT_EQ(m_inventory.GetCategoryCode("nope"), "");
    // Goes through two links: horn_c finds the item horn, whose rarity id r2 leads to the code
    // "rare".
    EXPECT_EQ(m_inventory.GetInventoryItemRarietyWithClientID("horn_c")->code, "rare");
    EXPECT_EQ(m_inventory.GetInventoryItemRarietyWithID("r1")->code, "common");
    ASSERT_NE(m_inventory.GetInventoryItemGroupWithGroupID("g1"), nullptr);
    EXPECT_EQ(m_inventory.GetInventoryItemGroupWithGroupID("g2"), nullptr);
}

TEST_F(InventoryTest, TheQuantityOfAnItemIsTheBackEndsBalancePlusThePendingRecords) {
    StartInventory();
    // Both answers are needed: the balances for the sum, and the catalogue because the quantity is
    // asked for by item object and not by code.
    ASSERT_TRUE(Until([&] { return m_events["InventoryFetched"] == 1 && m_events["InventoryItemsFetched"] == 1; }));
    ASSERT_TRUE(m_ledger.DoInventoryTransaction("horn", 3));
    // The back end holds 1 horn and the ledger has a pending 3, so the sum is 4. The record stays
    // pending because no endpoint but the two inventory ones is answered here.
    EXPECT_EQ(m_inventory.GetPlayerInventoryQuantityOfInventoryItem(m_inventory.GetInventoryItem("horn")), 4);
    // Bell is in the catalogue but has neither balance nor record. Being listed there does not
    // mean being owned, and the quantity is 0 and not an error.
    EXPECT_EQ(m_inventory.GetPlayerInventoryQuantityOfInventoryItem(m_inventory.GetInventoryItem("bell")), 0);
    EXPECT_FALSE(m_inventory.GetPlayerOwnsInventoryItem(m_inventory.GetInventoryItem("bell")));
    EXPECT_FALSE(m_inventory.GetPlayerOwnsInventoryItem(nullptr));
}

}  // namespace
