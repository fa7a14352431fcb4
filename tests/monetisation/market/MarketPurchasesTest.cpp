// The market over the real back-end client (a scripted transport answering
// the catalogue, bank and inventory) and a scripted platform store: the
// catalogue merged with the store's prices, purchases for coins and through
// the store, what each caller is told, what reaches the ledger and the
// saved store purchases, and what a restart owns again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "monetisation/market/InventoryItemManager.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/market/RestoreProductsData.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PlayerPrefsBackend.h"
#include "platform/store/ScriptedStore.h"
#include "server/requests/Product.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/server/QueueFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace queuetest;
using platform::store::PurchaseFailureReason;
using platform::store::ScriptedStore;
using platform::store::StoreProduct;
using TBMarket::Market::MarketManager;
using TBMarket::Market::MutationHistoryManager;
using TBMarket::Market::ProductManager;
using TBMarket::Market::RestoreProductsData;
using Result = ProductManager::PurchaseResult;
using Product = MarketManager::Product;

// The catalogue: two store products, one the store does not sell, an item
// for coins and a product without a cost.
const char* kProducts = R"({
  "hits": {
    "p-no-ads": {"object_id": "p-no-ads", "object_type": "product", "updated_on": 1, "client_id": "no_ads",
                 "code": "no_ads", "name": "No adverts", "requires_store_receipt": true, "consumable": false,
                 "active": true, "show_in_shop": true, "category_id": "cat-shop",
                 "side_effects": [{"quantity": 1, "related_object_type": "inventory_item", "related_code": "no_ads"}]},
    "p-coins": {"object_id": "p-coins", "object_type": "product", "updated_on": 1, "client_id": "coin_pack",
                "code": "coin_pack", "name": "Coin pack", "requires_store_receipt": true, "consumable": true,
                "active": true, "show_in_shop": true, "category_id": "cat-shop",
                "side_effects": [{"quantity": 500, "related_object_type": "currency", "related_code": "coin"}]},
    "p-unsold": {"object_id": "p-unsold", "object_type": "product", "updated_on": 1, "client_id": "unsold",
                 "code": "unsold", "name": "Unsold", "requires_store_receipt": true, "consumable": false,
                 "side_effects": [{"quantity": 1, "related_object_type": "inventory_item", "related_code": "hat"}]},
    "p-livery": {"object_id": "p-livery", "object_type": "product", "updated_on": 1, "client_id": "red_livery",
                 "code": "livery", "name": "Red livery", "requires_store_receipt": false, "active": true,
                 "show_in_shop": true, "category_id": "cat-shop",
                 "costs": [{"value": 100, "related_object_type": "currency", "related_code": "coin"}],
                 "side_effects": [{"quantity": 1, "related_object_type": "inventory_item", "related_code": "red_livery"}]},
    "p-free": {"object_id": "p-free", "object_type": "product", "updated_on": 1, "client_id": "free",
               "code": "free", "name": "Free", "requires_store_receipt": false,
               "side_effects": [{"quantity": 1, "related_object_type": "inventory_item", "related_code": "cap"}]}
  },
  "order": ["p-no-ads", "p-coins", "p-unsold", "p-livery", "p-free"],
  "helper_objects": {"cat-shop": {"object_id": "cat-shop", "object_type": "product_category", "updated_on": 1,
                                  "code": "shop"}}
})";

// Text that does not decode to an object fails the test, yet an empty table is still returned.
// ASSERT cannot be used here, because it needs a function that returns void.
JsonTable Decoded(const std::string& text) {
    const JsonValue value = JSON::JsonDecode(text);
    EXPECT_NE(value.AsTable(), nullptr) << text;
    return value.AsTable() != nullptr ? *value.AsTable() : JsonTable{};
}

// Each answer newer than the last, so the client's cache takes it.
JsonTable Balances(const std::string& id, const std::string& type, const JsonTable& balances) {
    // One counter serves both the bank and the inventory and is never reset between tests, so the
    // first answer carries 1, the next 2, whichever of the two asks.
    static int64_t s_updatedOn = 0;
    const JsonTable object{{"object_id", id}, {"object_type", type}, {"updated_on", ++s_updatedOn}, {"balances", balances}};
    return JsonTable{{"hits", JsonTable{{id, object}}}, {"order", JsonList{JsonValue(id)}}};
}

// The back end's endpoint a request went to.
std::string EndpointOf(const std::string& url) {
    // The URL must start with BASE, and BASE must reach past the slash before the endpoint, or the
    // name would come out empty. What follows BASE is cut at the first slash or question mark:
    // "bank?x=1" gives "bank", and a bare "bank" is kept whole.
    std::string rest = url.substr(std::string(BASE).size());
    return rest.substr(0, rest.find_first_of("/?"));
}

StoreProduct Sold(const std::string& id, const std::string& price) {
    // The two price fields differ on purpose of the checks below: the text with the sign is what a
    // product shows, while the bare number is what is parsed as a decimal and written to the saved
    // purchase.
    return StoreProduct{.id = id,
                        .availableToPurchase = true,
                        .localizedPriceString = "€" + price,
                        .isoCurrencyCode = "EUR",
                        .localizedPrice = price};
}

// Preferences whose saves can be made to fail, as a full disk does.
class FailingPrefsBackend final : public platform::PlayerPrefsBackend {
public:
    // The flag is held by reference, so a test can switch failure on and off after the backend
    // itself has been handed over to PlayerPrefs.
    explicit FailingPrefsBackend(bool& failing) : m_failing(failing) {}
    std::optional<platform::PrefsSnapshot> Load() override { return m_inner.Load(); }
    // While failing, the inner backend is not touched, so Load still returns the last changes that
    // were applied.
    bool Apply(const platform::PrefsChanges& changes) override { return !m_failing && m_inner.Apply(changes); }

private:
    bool& m_failing;
    platform::MemoryPrefsBackend m_inner;
};

// What one caller was told.
struct Told {
    // Every call is kept rather than just the last, so a caller told twice, or not at all, shows
    // up in the size.
    std::vector<std::pair<std::string, Result>> calls;

    ProductManager::PurchaseCallback Callback() {
        // The callback captures this object, so a Told must outlive the purchase it was passed to.
        // A null product is recorded as "<null>", which keeps it apart from a product that has no
        // code.
        return [this](std::shared_ptr<Product> product, Result result) {
            calls.emplace_back(product != nullptr ? product->code.value_or("") : "<null>", result);
        };
    }
};

// Runs a market against a scripted transport and a scripted store. The constructor prepares the
// settings, the store and the responder but creates no market; a test calls StartMarket, or builds
// the market itself when it has to act before the store has answered.
class MarketPurchases : public QueueTest {
protected:
    MarketPurchases() {
        Start();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        m_settings.Document().marketSettings = std::make_shared<TBGameSettings::GameSettings::MarketSettings>();
        m_settings.Document().marketSettings->noAdsClientID = "no_ads";
        // Just these two are sold. The catalogue's "unsold" also requires a store receipt but is
        // left out here, which gives the tests a store product without a price.
        m_store->Sell(Sold("no_ads", "2.99"));
        m_store->Sell(Sold("coin_pack", "0.99"));
        platform::store::StoreService::Set(m_store);
        // The responder reads the fixture's members at each request, so a test changes the back
        // end's next answer by assigning m_products, m_bankCoins or m_acknowledge.
        m_transport->SetResponder([this](const platform::WebRequest& request) { return Respond(request); });
        m_onProductsFetched = TBMarket::Events::MarketEvents::ProductsFetched.Subscribe([this] { ++m_productsFetched; });
    }

    // The store is registered through a static setter, so it is cleared here to keep it from
    // reaching the next test.
    ~MarketPurchases() override { platform::store::StoreService::Set(nullptr); }

    Reply Respond(const platform::WebRequest& request) {
        const std::string endpoint = EndpointOf(request.url);
        if (endpoint == "products") return Ok(Decoded(m_products));
        if (endpoint == "bank") return Ok(Balances("bank-1", "bank", JsonTable{{"coin", m_bankCoins}}));
        if (endpoint == "inventory") return Ok(Balances("inv-1", "base_inventory", m_inventory));
        // Without m_acknowledge an upload falls through to the hanging reply, which is what lets
        // tests read the ledger's sums after a purchase.
        if (endpoint == "partial-online-data" && m_acknowledge) return Ok(Acknowledging(request));
        // Unanswered: the ledger's records stay pending.
        return Reply::Hang();
    }

    // The back end applied every record of the upload.
    static JsonTable Acknowledging(const platform::WebRequest& request) {
        static int64_t s_updatedOn = 0;
        const JsonValue payload = JSON::JsonDecode(request.body);
        // The upload is JSON inside JSON: request_data is a string that has to be decoded a second
        // time. Nothing is checked for null on the way, so an upload of another shape crashes the
        // test instead of failing it.
        const JsonValue data = JSON::JsonDecode(*payload.Find("request_data")->AsString());
        int64_t last = 0;
        for (const JsonValue& entry : *data.Find("args")->Find("queue")->AsList()) {
            // The highest index wins whatever the order of the queue: entries 4, 6 and 5 give 6.
            // An entry without a readable index counts as 0.
            last = std::max(last, entry.Find("mutation_index")->ToInt64().value_or(0));
        }
        // Reporting the highest index as the current one is what makes the ledger drop its pending
        // records, which BuyNoAdsAndUpload waits for.
        const JsonTable history{{"object_id", "history"},
                                {"object_type", "mutation_history_data"},
                                {"updated_on", ++s_updatedOn},
                                {"current_mutation_index", last}};
        return JsonTable{{"hits", JsonTable{{"history", history}}}, {"order", JsonList{JsonValue("history")}}};
    }

    // Buys no-ads through the store and waits until the back end applied the ledger's record.
    void BuyNoAdsAndUpload() {
        // Must be set before the purchase, since an unanswered upload would leave the record
        // pending and the second wait would run out. It stays on for the rest of the test. A
        // failed ASSERT in here leaves only this helper, not the calling test.
        m_acknowledge = true;
        Told told;
        m_market->BuyNoAds(told.Callback());
        ASSERT_TRUE(StepUntil([&] { return !told.calls.empty(); }));
        ASSERT_TRUE(StepUntil([&] { return Ledger().GetPendingMutations().empty(); }));
    }

    // The next run of the game: a new market over what this one saved.
    void Restart() {
        // The old market is destroyed before the store relaunches and before the new one exists,
        // so two never run side by side. The back-end client, the preferences and the store object
        // are kept. Unlike StartMarket this does not wait for the catalogue, so callers wait for
        // the state they need.
        m_market.reset();
        m_store->Relaunch();
        m_market = std::make_shared<MarketManager>();
        m_market->Initialise(nullptr);
    }

    // A market started as start-up starts it, once its catalogue has the store's prices.
    MarketManager& StartMarket() {
        m_market = std::make_shared<MarketManager>();
        m_market->Initialise(nullptr);
        // Read after Initialise, so a fetch reported during that call does not satisfy the wait; a
        // later one has to arrive.
        const int fetched = m_productsFetched;
        EXPECT_TRUE(StepUntil([&] { return m_productsFetched > fetched; }));
        return *m_market;
    }

    void StepFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) m_engine.Step();
    }

    bool StepUntil(const std::function<bool()>& predicate, int frames = 3000) { return Until(predicate, frames); }

    // Gives null until the catalogue has arrived, and again once the catalogue no longer lists the
    // product. It asks the current market, so after Restart it reads the new one.
    std::shared_ptr<Product> Code(const std::string& code) const { return m_market->GetProductWithCode(code); }
    MutationHistoryManager& Ledger() const { return *m_market->GetMutationHistoryManager(); }
    // A sum of records not yet applied by the back end, not what the player owns: once an upload
    // is acknowledged it is back to 0.
    int64_t PendingItem(const std::string& code) const { return Ledger().GetInventoryItemBalance(code); }
    int64_t PendingCoins() const { return Ledger().GetBankMutation("coin"); }

    settingsdoc::SettingsDocumentSource m_settings;
    std::shared_ptr<ScriptedStore> m_store = std::make_shared<ScriptedStore>();
    std::shared_ptr<MarketManager> m_market;
    std::string m_products = kProducts;
    // Equal to the livery's cost, so the default balance just covers one.
    int64_t m_bankCoins = 100;
    JsonTable m_inventory;
    bool m_acknowledge = false;
    int m_productsFetched = 0;
    // As the last member it is destroyed first, before the market and the other members.
    TBCore::Events::Subscription m_onProductsFetched;
};

TEST_F(MarketPurchases, TheCatalogueTakesTheStorePricesAndPutsTheStoresProductsLast) {
    MarketManager& market = StartMarket();
    // Just products that require a store receipt are asked for, split into non-consumable and
    // consumable. The livery and the free product are therefore absent, while "unsold" is present
    // because the market cannot know yet that the store lacks it.
    EXPECT_EQ(m_store->Calls().front(), "initialize NC=no_ads,unsold C=coin_pack S=");

    std::vector<std::string> order;
    for (const auto& product : market.GetProductManager()->GetProducts()) order.push_back(product->code.value_or(""));
    // The catalogue's own order starts with no_ads and coin_pack. Both got a store price and moved
    // behind the rest, keeping their order between themselves; "unsold" got none and stays in
    // front.
    EXPECT_EQ(order, (std::vector<std::string>{"unsold", "livery", "free", "no_ads", "coin_pack"}));

    EXPECT_EQ(Code("no_ads")->localizedPrice, "€2.99");
    EXPECT_EQ(Code("no_ads")->currencyCode, "EUR");
    EXPECT_EQ(Code("no_ads")->price, *TBCore::Utils::Decimal::Parse("2.99"));
    EXPECT_EQ(Code("unsold")->localizedPrice, "-") << "no store price";
    // The product is still in the catalogue, but this lookup finds only what the store has
    // reported.
    EXPECT_EQ(market.GetProductManager()->GetStoreVerifiedProduct("unsold"), nullptr);
}

TEST_F(MarketPurchases, UntilTheStoreReportsAPriceAStoreProductWithoutOneOrAtOneCentShowsNone) {
    // Has to come before Initialise, so that the store's set-up is still open when the catalogue
    // arrives.
    m_store->SetInitializeCompletes(false);
    m_market = std::make_shared<MarketManager>();
    m_market->Initialise(nullptr);
    ASSERT_TRUE(StepUntil([&] { return Code("no_ads") != nullptr; }));
    EXPECT_EQ(Code("no_ads")->localizedPrice, "-") << "no price text yet";

    struct Case {
        const char* name;
        const char* price;
        const char* expectText;
    };
    // 0.01 and 0.010 must both hide the price, so the comparison goes by decimal value and not by
    // text. 0.02 is the nearest price in cents that keeps its text.
    const Case cases[] = {{"exactly one cent", "0.01", "-"}, {"one cent written longer", "0.010", "-"},
                          {"two cents", "0.02", "kept"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As an earlier report of the store left it on the shared product.
        Code("no_ads")->price = *TBCore::Utils::Decimal::Parse(c.price);
        // A marker that comes from neither the catalogue nor the store: if it survives, the text
        // was left alone, and if it turns into "-", the one-cent rule replaced it.
        Code("no_ads")->localizedPrice = "kept";
        // The cached answer comes at once, the fresh one later: both show the same.
        m_market->GetProductManager()->GetServerProducts(0);
        EXPECT_EQ(Code("no_ads")->localizedPrice, c.expectText);
        StepFrames(40);
        EXPECT_EQ(Code("no_ads")->localizedPrice, c.expectText);
    }
    EXPECT_EQ(m_store->InitializeCount(), 1) << "later answers wait for the set-up under way";
    m_store->CompleteInitialize();
    // No frame is stepped in between, so the store's price replaces the text within
    // CompleteInitialize.
    EXPECT_EQ(Code("no_ads")->localizedPrice, "€2.99");
}

TEST_F(MarketPurchases, EveryCallerIsToldExactlyOnceAndAtOnceWhenNothingCanStart) {
    StartMarket();
    // Holding the answer keeps the no-ads purchase in progress while the cases below ask for more.
    m_store->SetHoldPurchases(true);
    Told running;
    m_market->BuyNoAds(running.Callback());
    ASSERT_EQ(m_store->Calls().back(), "purchase no_ads");

    struct Case {
        const char* name;
        std::function<void(Told&)> request;
        std::pair<std::string, Result> expect;
    };
    // A running purchase blocks every one of these requests, for the same product as well as for
    // another. The refused caller still gets the product it asked for, or null if it gave none.
    const Case cases[] = {
        {"no product", [&](Told& t) { m_market->BuyProduct(nullptr, t.Callback()); }, {"<null>", Result::ERROR}},
        {"while another purchase runs", [&](Told& t) { m_market->BuyProduct(Code("coin_pack"), t.Callback()); },
         {"coin_pack", Result::ERROR}},
        {"no-ads again while it runs", [&](Told& t) { m_market->BuyNoAds(t.Callback()); }, {"no_ads", Result::ERROR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Told told;
        c.request(told);
        // Checked without stepping a frame, which is what proves the answer came within the call.
        ASSERT_EQ(told.calls.size(), 1u);
        EXPECT_EQ(told.calls[0], c.expect);
    }
    // The refusals must not reach the caller whose purchase is still running; it hears its result
    // only on release.
    EXPECT_TRUE(running.calls.empty());
    m_store->ReleasePurchases();
    EXPECT_EQ(running.calls, (std::vector<std::pair<std::string, Result>>{{"no_ads", Result::SUCCESS}}));

    // With no purchase running, the refusal now depends on the product itself. A missing store
    // price is an ERROR with the product, while a missing cost is CANNOT_AFFORD with a null
    // product, so "free" does not mean a price of zero.
    const Case idle[] = {
        {"a store product the store does not sell", [&](Told& t) { m_market->BuyProduct(Code("unsold"), t.Callback()); },
         {"unsold", Result::ERROR}},
        {"a product without a cost", [&](Told& t) { m_market->BuyProduct(Code("free"), t.Callback()); },
         {"<null>", Result::CANNOT_AFFORD}},
    };
    for (const Case& c : idle) {
        SCOPED_TRACE(c.name);
        Told told;
        c.request(told);
        ASSERT_EQ(told.calls.size(), 1u);
        EXPECT_EQ(told.calls[0], c.expect);
    }
    EXPECT_EQ(PendingItem("cap"), 0);

    // The no-ads product is found through the client id in these settings. Without them there is
    // no product to name, so the caller gets null and ERROR.
    m_settings.Document().marketSettings = nullptr;
    Told noAds;
    m_market->BuyNoAds(noAds.Callback());
    EXPECT_EQ(noAds.calls, (std::vector<std::pair<std::string, Result>>{{"<null>", Result::ERROR}}));
}

TEST_F(MarketPurchases, AnItemForCoinsIsJournalledAndOwnedBeforeBuyProductReturns) {
    struct Case {
        const char* name;
        int64_t bank;
        Result expect;
    };
    // The two sides of the limit: 99 does not cover a cost of 100, and 100 does. The refused case
    // runs first and leaves nothing in the ledger, so the second starts from a sum of zero.
    const Case cases[] = {{"balance one short", 99, Result::CANNOT_AFFORD}, {"balance equal to the cost", 100, Result::SUCCESS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bankCoins = c.bank;
        m_store->Relaunch();
        StartMarket();
        // StartMarket waits for the catalogue, not for the bank. In the second round the client
        // may still hold the 99 of the first, so the purchase waits for the right balance.
        ASSERT_TRUE(StepUntil([&] { return m_market->GetBalanceForCurrency("coin") == c.bank; }));
        Told told;
        m_market->BuyProduct(Code("livery"), told.Callback());
        ASSERT_EQ(told.calls.size(), 1u);
        EXPECT_EQ(told.calls[0].second, c.expect);
        const bool bought = c.expect == Result::SUCCESS;
        EXPECT_EQ(m_market->HasPurchasedProductWithClientID("red_livery"), bought);
        EXPECT_EQ(PendingItem("red_livery"), bought ? 1 : 0);
        EXPECT_EQ(PendingCoins(), bought ? -100 : 0);
        // The bank still says 100 and the pending record says -100, so the balance reads 0 before
        // any upload is answered.
        EXPECT_EQ(m_market->GetBalanceForCurrency("coin"), bought ? 0 : c.bank);
    }
}

TEST_F(MarketPurchases, AStorePurchaseIsGrantedSavedAndJournalledBeforeTheStoreIsTold) {
    StartMarket();
    EXPECT_FALSE(m_market->HasPurchasedNoAds());
    int purchased = 0;
    auto onPurchased = TBMarket::Events::MarketEvents::ProductPurchased.Subscribe([&] { ++purchased; });
    Told told;
    m_market->BuyNoAds(told.Callback());
    ASSERT_TRUE(StepUntil([&] { return !told.calls.empty(); }));

    EXPECT_EQ(told.calls, (std::vector<std::pair<std::string, Result>>{{"no_ads", Result::SUCCESS}}));
    EXPECT_EQ(purchased, 1);
    EXPECT_TRUE(m_market->HasPurchasedNoAds());
    EXPECT_EQ(PendingItem("no_ads"), 1);
    // Being the last call, the acknowledgement came after everything else asked of the store.
    EXPECT_EQ(m_store->Calls().back(), "complete txn-1");
    const auto saved = RestoreProductsData::Load();
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->products.size(), 1u);
    EXPECT_EQ(saved->products[0].productDefID, "no_ads");
    EXPECT_EQ(saved->products[0].transactionID, "txn-1");
    EXPECT_FALSE(saved->products[0].restore);
    // The saved price is the bare number, not the "€2.99" shown in the shop.
    EXPECT_EQ(saved->products[0].localisedPrice, "2.99");
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(RestoreProductsData::HASH_PREFS_KEY));
    // Looks at the raw text because Load would still succeed if writer and reader both renamed the
    // field, while data saved earlier would no longer be read.
    EXPECT_NE(platform::PlayerPrefs::GetString(RestoreProductsData::RESTORE_PREFS_KEY).find("\"productDefID\":\"no_ads\""),
              std::string::npos);
}

TEST_F(MarketPurchases, AConsumableStoreProductJournalsItsCoinsAndAddsNothingOwned) {
    StartMarket();
    // The bank's 100 must be in before the purchase, so that the sum below is 100 + 500 = 600.
    ASSERT_TRUE(StepUntil([&] { return m_market->GetBalanceForCurrency("coin") == 100; }));
    Told told;
    m_market->BuyProduct(Code("coin_pack"), told.Callback());
    ASSERT_TRUE(StepUntil([&] { return !told.calls.empty(); }));
    EXPECT_EQ(told.calls[0].second, Result::SUCCESS);
    EXPECT_EQ(PendingCoins(), 500);
    EXPECT_EQ(m_market->GetBalanceForCurrency("coin"), 600);
    EXPECT_FALSE(m_market->HasPurchasedProduct(Code("coin_pack"))) << "a consumable adds nothing to own";
}

TEST_F(MarketPurchases, AGrantThatDidNotReachTheDiskIsLeftWithTheStoreAndGrantedOnceWhenDeliveredAgain) {
    bool failing = false;
    platform::PlayerPrefs::UseBackend(std::make_unique<FailingPrefsBackend>(failing));
    StartMarket();
    // Switched on only after start-up, so that the purchase's own save is the one that fails.
    failing = true;
    Told told;
    m_market->BuyProduct(Code("coin_pack"), told.Callback());
    ASSERT_TRUE(StepUntil([&] { return !told.calls.empty(); }));
    EXPECT_EQ(m_store->Calls().back(), "pending txn-1") << "not acknowledged while the grant is not saved";
    ASSERT_EQ(m_store->Unfinished().size(), 1u);

    // The disk works again and a later save takes the grant; the store
    // delivers the purchase again at the next start, which finds it granted.
    failing = false;
    // The grant was still held in memory, so this save writes it without any help from the market.
    ASSERT_TRUE(platform::PlayerPrefs::Save());
    Restart();
    ASSERT_TRUE(StepUntil([&] { return m_store->Calls().back() == "complete txn-1"; }));
    EXPECT_TRUE(m_store->Unfinished().empty());
    // The second delivery is recognised and acknowledged without a new grant; otherwise the sum
    // would be 1000.
    EXPECT_EQ(PendingCoins(), 500) << "granted once";
    ASSERT_EQ(RestoreProductsData::Load()->products.size(), 1u);
}

TEST_F(MarketPurchases, ACompletionForAProductMissingFromTheCatalogueEndsThePurchaseWithAnError) {
    StartMarket();
    m_store->SetHoldPurchases(true);
    Told told;
    m_market->BuyNoAds(told.Callback());
    // The catalogue loses the product while the store works on it.
    std::string without = kProducts;
    // The 22 characters are the exact length of the searched text, so both must change together.
    // Only the order loses the id: the product stays among the hits, and leaving the order is
    // enough to take it out of the catalogue.
    without.replace(without.find("\"order\": [\"p-no-ads\", "), 22, "\"order\": [");
    m_products = without;
    m_market->GetProductManager()->GetServerProducts(0);
    ASSERT_TRUE(StepUntil([&] { return Code("no_ads") == nullptr; }));

    m_store->ReleasePurchases();
    // The caller still gets the product it asked for, although a lookup by code no longer finds
    // it.
    EXPECT_EQ(told.calls, (std::vector<std::pair<std::string, Result>>{{"no_ads", Result::ERROR}}));
    EXPECT_EQ(m_store->Calls().back(), "pending txn-1") << "the store keeps it for a catalogue that has it";
    EXPECT_EQ(PendingItem("no_ads"), 0);

    // Back to answering by itself, or the next purchase would wait for a release.
    m_store->SetHoldPurchases(false);
    Told next;
    m_market->BuyProduct(Code("coin_pack"), next.Callback());
    ASSERT_TRUE(StepUntil([&] { return !next.calls.empty(); }));
    EXPECT_EQ(next.calls[0], std::make_pair(std::string("coin_pack"), Result::SUCCESS)) << "nothing stays blocked";
}

TEST_F(MarketPurchases, AStoreFailureEndsTheRunningPurchaseAndOneWithNoPurchaseEndsCleanly) {
    StartMarket();
    testsupport::LogCapture log;
    m_store->FailUnasked("no_ads", PurchaseFailureReason::Unknown);
    m_engine.Step();
    // A failure that belongs to no purchase is only logged; there is no caller to tell.
    EXPECT_TRUE(log.Contains("no purchase running"));

    m_store->SetPurchaseFailure(PurchaseFailureReason::UserCancelled);
    Told told;
    m_market->BuyNoAds(told.Callback());
    ASSERT_TRUE(StepUntil([&] { return !told.calls.empty(); }));
    EXPECT_EQ(told.calls, (std::vector<std::pair<std::string, Result>>{{"no_ads", Result::ERROR}}));
    // Must be cleared after a failure, because a purchase in progress makes the market refuse all
    // others.
    EXPECT_EQ(m_market->GetProductManager()->GetPurchaseInProgress(), nullptr);
    EXPECT_FALSE(m_market->HasPurchasedNoAds());

    m_store->SetPurchaseFailure(std::nullopt);
    Told next;
    m_market->BuyNoAds(next.Callback());
    ASSERT_TRUE(StepUntil([&] { return !next.calls.empty(); }));
    EXPECT_EQ(next.calls[0].second, Result::SUCCESS);
}

TEST_F(MarketPurchases, ARestartOwnsTheSavedStorePurchaseAsSoonAsTheCatalogueArrives) {
    StartMarket();
    // The record has to be uploaded first. A pending one could make the item owned after the
    // restart and hide whether the saved purchase did it.
    BuyNoAdsAndUpload();
    m_store->SetInitializeCompletes(false);
    Restart();
    ASSERT_TRUE(StepUntil([&] { return m_market->GetProductWithClientID("no_ads") != nullptr; }));
    // The scripted inventory is empty and the store's set-up is held open, so the saved store
    // purchase is the only source left for this ownership.
    EXPECT_TRUE(m_market->HasPurchasedNoAds()) << "before the store or the inventory answers";
}

struct SavedData {
    const char* name;
    // Changes what the first run saved.
    std::function<void()> tamper;
    // Whether no-ads is owned after the restart; keptAside tells whether the saved text was moved
    // to another key instead of being used.
    bool owned;
    bool keptAside;
};

class SavedStorePurchases : public MarketPurchases, public ::testing::WithParamInterface<SavedData> {};

// Data without a hash is accepted, data with a hash that does not match is not. The last two cases
// leave the old hash in place and change only the text.
const SavedData kSavedData[] = {
    {"as saved", [] {}, true, false},
    {"saved before the data had a hash", [] { platform::PlayerPrefs::DeleteKey(RestoreProductsData::HASH_PREFS_KEY); },
     true, false},
    {"changed after it was saved",
     [] {
         std::string text = platform::PlayerPrefs::GetString(RestoreProductsData::RESTORE_PREFS_KEY);
         // Swapping one letter keeps the length and the JSON intact, so the text still reads well
         // and only the hash can tell that it changed.
         text.replace(text.find("no_ads"), 6, "no_adz");
         platform::PlayerPrefs::SetString(RestoreProductsData::RESTORE_PREFS_KEY, text);
     },
     false, true},
    {"unreadable", [] { platform::PlayerPrefs::SetString(RestoreProductsData::RESTORE_PREFS_KEY, "{\"products\": [1"); },
     false, true},
};

TEST_P(SavedStorePurchases, OnlyDataThatMatchesItsHashGrants) {
    const SavedData& c = GetParam();
    StartMarket();
    BuyNoAdsAndUpload();
    // Done after the upload has finished, so that the first run's saves do not write over the
    // change.
    c.tamper();
    const std::string tampered = platform::PlayerPrefs::GetString(RestoreProductsData::RESTORE_PREFS_KEY);
    platform::PlayerPrefs::Save();

    // Captures from before the restart, since the message about data kept aside is logged while
    // the new market loads.
    testsupport::LogCapture log;
    Restart();
    ASSERT_TRUE(StepUntil([&] { return m_market->GetProductWithClientID("no_ads") != nullptr; }));
    EXPECT_EQ(m_market->HasPurchasedNoAds(), c.owned);
    EXPECT_EQ(log.Contains("kept aside"), c.keptAside);
    // In the case that deleted the hash, this means the restart has written one for the accepted
    // data.
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(RestoreProductsData::HASH_PREFS_KEY) || c.keptAside);
    if (c.keptAside) {
        EXPECT_FALSE(platform::PlayerPrefs::HasKey(RestoreProductsData::RESTORE_PREFS_KEY));
        // A new purchase writes fresh data; the old stays aside untouched.
        Told again;
        m_market->BuyNoAds(again.Callback());
        ASSERT_TRUE(StepUntil([&] { return !again.calls.empty(); }));
        bool foundAside = false;
        for (const auto& line : log.Lines()) {
            const size_t at = line.message.find(RestoreProductsData::ASIDE_PREFS_KEY);
            if (at == std::string::npos) continue;
            // The key is taken from where it starts to the end of the message, so the message must
            // end with it. The text under that key must equal the changed text byte for byte, even
            // after the new purchase was saved.
            foundAside = platform::PlayerPrefs::GetString(line.message.substr(at)) == tampered;
        }
        EXPECT_TRUE(foundAside);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedStorePurchases, ::testing::ValuesIn(kSavedData),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // Test names may hold no spaces or punctuation, so "as saved"
                                 // becomes "assaved". Case names must still differ once those are
                                 // dropped. The cast is needed because isalnum is undefined for
                                 // negative values.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST_F(MarketPurchases, BalancesAddThePendingSumAndNeverGoBelowZero) {
    m_bankCoins = 30;
    StartMarket();
    ASSERT_TRUE(StepUntil([&] { return m_market->GetBalanceForCurrency("coin") == 30; }));
    m_market->DoCurrencyTransaction("coin", -50, "spent");
    // 30 - 50 would be -20, and the balance reads 0. The limit applies only to what is read: the
    // ledger below still holds the full -50.
    EXPECT_EQ(m_market->GetBalanceForCurrency("coin"), 0);
    // An amount of zero must leave the pending sum as it was.
    m_market->DoCurrencyTransaction("coin", 0, "nothing");
    EXPECT_EQ(PendingCoins(), -50);
}

}  // namespace
