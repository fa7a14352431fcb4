// Every builder and wrapper of the catalogue queues the request its row
// describes, and the wrappers hand each outcome to their delegates.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "game/server/LevelServer.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/requests/AdsRequests.h"
#include "server/requests/AdsServer.h"
#include "server/requests/Bank.h"
#include "server/requests/BankServer.h"
#include "server/requests/CrossPromotionRequest.h"
#include "server/requests/CrossPromotionServer.h"
#include "server/requests/Currency.h"
#include "server/requests/Economy.h"
#include "server/requests/GDPRServer.h"
#include "server/requests/GameSettingsServer.h"
#include "server/requests/Inventory.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/InventoryServer.h"
#include "server/requests/PartialOnlineData.h"
#include "server/requests/Product.h"
#include "server/requests/ProductRequests.h"
#include "server/requests/ProductServer.h"
#include "server/requests/ServerAnalytics.h"
#include "tests/server/QueueFixture.h"

namespace {

using namespace queuetest;
using namespace TBServer::Requests;
using TBServer::Server::CacheSearchCriteria;

// The arguments that untouched BaseOptions produce; rows that send nothing more compare against
// this table directly.
const JsonTable kBaseArgs{{"limit", 1000}, {"sort_by", "new"}};

// Works on a copy, so the shared base stays unchanged, and sets the extras after limit and sort_by
// in the order given.
JsonTable WithBase(std::initializer_list<JsonTable::Entry> extra) {
    JsonTable args = kBaseArgs;
    for (const auto& [key, value] : extra) args.Set(key, value);
    return args;
}

// A delegate for every wrapper, counting what reached it; the settings and
// level-list delegates only receive.
class Recorder : public BankServer::IDelegate,
                 public InventoryServer::IDelegate,
                 public ProductServer::IDelegate,
                 public CrossPromotionServer::IDelegate,
                 public GameSettingsServer::IDelegate,
                 public GameRequests::LevelServer::IDelegate {
public:
    // One entry per recorded callback, in order of arrival. Tests wait on its size and then look
    // at the last entry, so a test that reuses the recorder has to count earlier calls too or
    // clear the list.
    std::vector<std::string> calls;
    // Kept as delivered, null places included, so that tests can check which position each hit
    // took.
    std::vector<std::shared_ptr<Currency>> currencies;
    std::vector<std::shared_ptr<InventoryItem>> items;
    // Only the sizes of the three helper lists are kept, as the tests check how helpers are sorted
    // by class and not what they contain.
    size_t groups = 0;
    size_t categories = 0;
    size_t rarities = 0;

    void GetBankSuccess(std::shared_ptr<ResponseObjectHandler>) override { calls.push_back("GetBankSuccess"); }
    void GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler>) override {
        calls.push_back("GetBankCacheSuccess");
    }
    void GetBankFail() override { calls.push_back("GetBankFail"); }
    void GetCurrenciesSuccess(std::vector<std::shared_ptr<Currency>> list) override {
        currencies = std::move(list);
        calls.push_back("GetCurrenciesSuccess");
    }
    void GetCurrenciesFail() override { calls.push_back("GetCurrenciesFail"); }

    void InventorySuccess(std::shared_ptr<ResponseObjectHandler>) override { calls.push_back("InventorySuccess"); }
    void InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler>) override {
        calls.push_back("InventoryCacheSuccess");
    }
    void FailedInventory() override { calls.push_back("FailedInventory"); }
    void SetInventoryItems(std::vector<std::shared_ptr<InventoryItem>> list,
                           std::vector<std::shared_ptr<InventoryGroup>> groupList,
                           std::vector<std::shared_ptr<InventoryCategory>> categoryList,
                           std::vector<std::shared_ptr<ItemRarity>> rarityList) override {
        items = std::move(list);
        groups = groupList.size();
        categories = categoryList.size();
        rarities = rarityList.size();
        calls.push_back("SetInventoryItems");
    }
    void FailedInventoryItems() override { calls.push_back("FailedInventoryItems"); }

    void GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler>) override {
        calls.push_back("GetProductsCacheSuccess");
    }
    void GetProductsSuccess(std::shared_ptr<ResponseObjectHandler>) override { calls.push_back("GetProductsSuccess"); }
    void GetProductsFail() override { calls.push_back("GetProductsFail"); }

    void GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler>) override {
        calls.push_back("GetCrossPromotionSuccess");
    }
    void GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler>) override {
        calls.push_back("GetCrossPromotionCache");
    }
    void GetCrossPromotionFailed() override { calls.push_back("GetCrossPromotionFailed"); }

    // These leave calls untouched, so a test cannot wait for a settings or level-list outcome
    // through the recorder.
    void GetGameSettingsSuccess(std::shared_ptr<ResponseObjectHandler>) override {}
    void GetGameSettingsCache(std::shared_ptr<ResponseObjectHandler>) override {}
    void GetGameSettingsFail() override {}
    void GetLevelsSuccess(std::shared_ptr<ResponseObjectHandler>) override {}
    void GetLevelsFail(const JsonTable&) override {}
};

// Which class a criterion selects, by trying it on one object of each kind.
template <typename T>
bool Selects(const std::shared_ptr<CacheSearchCriteria>& criteria) {
    // The criterion's type member is a predicate run on a default-built T. A missing criterion or
    // predicate also gives false, so a false result says something about the class only once
    // another check has shown that the criterion exists.
    T object;
    return criteria != nullptr && criteria->type != nullptr && criteria->type(object);
}

class CatalogueTest : public QueueTest {
protected:
    // The wrappers and builders under test take no server argument, so the fixture's server is
    // registered globally here, after Start and before any test body sends a request.
    CatalogueTest() {
        Start();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    }

    // The request the action queued, or the one it joined (an identical
    // request already waiting takes the new caller's callbacks).
    std::shared_ptr<QueueItem> QueuedBy(const std::function<void()>& action) {
        // Holding the items as keys keeps them alive during the action, so a new item cannot reuse
        // the address of an old one and be mistaken for it.
        std::map<std::shared_ptr<QueueItem>, size_t> callbacksBefore;
        for (const auto& item : m_server->GetQueueItems()) callbacksBefore[item] = item->callbacks.size();
        action();
        std::vector<std::shared_ptr<QueueItem>> grown;
        for (const auto& item : m_server->GetQueueItems()) {
            const auto before = callbacksBefore.find(item);
            // An item counts if it is new or gained a callback. When a second BankServer asks for
            // the same bank request, the queue grows by nothing but that item goes from 1 callback
            // to 2, and it is the one returned.
            if (before == callbacksBefore.end() || before->second < item->callbacks.size()) grown.push_back(item);
        }
        // EXPECT is used because ASSERT cannot leave a function that returns a value. With no
        // match the caller gets null; with several it gets the first, and the test is already
        // marked as failed.
        EXPECT_EQ(grown.size(), 1u);
        return grown.empty() ? nullptr : grown.front();
    }

    // Answers everything with these resources and runs until `done`.
    void AnswerWith(const JsonTable& resources, const std::function<bool()>& done) {
        // The resources are captured by value because the responder stays installed after this
        // call, until a test sets another one.
        m_transport->SetResponder([resources](const platform::WebRequest&) { return Ok(resources); });
        // A failed wait leaves only this helper; the calling test carries on with its own checks.
        ASSERT_TRUE(Until(done));
    }

    // Belongs to the fixture, so it outlives every wrapper that a test body builds on it.
    Recorder m_recorder;
};

// The send function performs one call; the other members, apart from the name, state what the
// queued item must then contain.
struct Row {
    const char* name;
    std::function<void(Recorder&)> send;
    std::string method;
    std::string endpoint;
    std::string uriObject;
    std::string action;
    std::string flags;  // D cacheToDisk, F ignoreFrozenRequestsFlag, R retryRequestFromDisk, U forceDoRequest
    // The complete table, base arguments included. In the consent row, for example, an answer of
    // false must appear as the status "refused" and the time 77 as a 64-bit device_time.
    JsonTable args;
    std::string group;  // a prefix; empty: none
    int64_t cacheTimeout = 0;
};

// Letters are added in the fixed order D, F, R, U, so a row has to write them that way: "FR" can
// match, "RF" cannot. No row expects U; even the forced analytics upload shows its force only as
// an argument.
std::string Flags(const Request& request) {
    std::string flags;
    if (request.cacheToDisk) flags += 'D';
    if (request.ignoreFrozenRequestsFlag) flags += 'F';
    if (request.retryRequestFromDisk) flags += 'R';
    if (request.forceDoRequest) flags += 'U';
    return flags;
}

// Reorders the parameters for the aggregate, which wants the amount second and the kind and key
// last. The fixed "earn" and "level reward" must match the type and description written in the
// ledger row.
PartialOnlineData::Mutation Change(int32_t index, PartialOnlineData::Mutation::ObjectType kind, std::string key,
                                   int64_t amount) {
    return {index, amount, "earn", "level reward", kind, std::move(key)};
}

// Wrapper rows use a temporary that is gone when send returns. That is enough here because only
// the queued request is inspected; a test that waits for an answer must keep its wrapper alive.
std::vector<Row> Rows() {
    using Kind = PartialOnlineData::Mutation::ObjectType;
    // The rows that use these two callbacks capture them by copy, since the row functions run
    // after this function and its locals are gone.
    const auto none = [](const JsonTable&) {};
    const auto ignored = [](std::shared_ptr<ResponseObjectHandler>) {};
    return {
        {"bank wrapper", [](Recorder& r) { BankServer(r).GetBank(250); }, "GET", "bank", "", "", "DF", kBaseArgs,
         BankServer::kTypeName, 250},
        {"currencies wrapper", [](Recorder& r) { BankServer(r).GetCurrencies(); }, "GET", "currencies", "", "", "D",
         kBaseArgs, "", 0},
        {"inventory wrapper", [](Recorder& r) { InventoryServer(r).GetInventory(0); }, "GET", "inventory", "", "", "DF",
         kBaseArgs, InventoryServer::kTypeName, 0},
        {"inventory items wrapper", [](Recorder& r) { InventoryServer(r).GetInventoryItems(0); }, "GET",
         "inventory-items", "", "", "D", kBaseArgs, InventoryServer::kTypeName, 0},
        {"products wrapper", [](Recorder& r) { ProductServer(r).GetProducts(0); }, "GET", "products", "", "", "D",
         kBaseArgs, ProductServer::kTypeName, 0},
        {"economy products",
         [=](Recorder&) {
             // Has the same method, endpoint and arguments as the products wrapper row, but is
             // sent without a wrapper and therefore carries no group.
             Economy::GetProducts(BaseOptions{}, CacheSearchCriteria::Make<Product>(), none, ignored, ignored);
         },
         "GET", "products", "", "", "D", kBaseArgs, "", 0},
        {"purchase", [=](Recorder&) { Economy::RequestPurchase("starter_pack", BaseOptions{}, none, ignored); }, "POST",
         "products", "starter_pack", "purchase", "F", kBaseArgs, "", 0},
        {"ledger upload",
         [=](Recorder&) {
             // The kind decides both the object type and the name of the key argument: INVENTORY
             // gives "base_inventory" with item_code "hat", BANK gives "bank" with currency_code
             // "coins". The amount of 5,000,000,000 does not fit in 32 bits, so amounts are
             // expected as int64_t. The second argument becomes returned_object_types.
             PartialOnlineData::PartialOnlineDataOptions options(
                 {Change(4, Kind::INVENTORY, "hat", 1), Change(5, Kind::BANK, "coins", 5'000'000'000)},
                 std::vector<std::string>{"bank", "base_inventory"});
             PartialOnlineData::SendPartialOnlineData(options, none, ignored);
         },
         "POST", "partial-online-data", "", "", "",
         WithBase({{"queue", JsonList{JsonTable{{"mutation_index", 4},
                                                {"object_type", "base_inventory"},
                                                {"parameters", JsonTable{{"type", "earn"},
                                                                         {"amount", int64_t{1}},
                                                                         {"description", "level reward"},
                                                                         {"item_code", "hat"}}}},
                                      JsonTable{{"mutation_index", 5},
                                                {"object_type", "bank"},
                                                {"parameters", JsonTable{{"type", "earn"},
                                                                         {"amount", int64_t{5'000'000'000}},
                                                                         {"description", "level reward"},
                                                                         {"currency_code", "coins"}}}}}},
                   {"returned_object_types", JsonList{"bank", "base_inventory"}}}),
         "", 0},
        {"cross-promotion wrapper", [](Recorder& r) { CrossPromotionServer(r).GetCrossPromotion(0); }, "GET",
         "cross-promotion", "", "", "D", kBaseArgs, "", 0},
        {"analytics upload",
         [](Recorder&) {
             // With false the force_record_analytics key is left out altogether. The next row
             // passes true and no events, and expects the key as well as an empty events list.
             ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions({JsonTable{{"event", "boot"}}}, false));
         },
         "POST", "analytics_events", "", "", "FR", WithBase({{"events", JsonList{JsonTable{{"event", "boot"}}}}}), "",
         0},
        {"forced analytics upload",
         [](Recorder&) { ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions({}, true)); }, "POST",
         "analytics_events", "", "", "FR", WithBase({{"events", JsonList{}}, {"force_record_analytics", true}}), "", 0},
        {"advert impression",
         [=](Recorder&) {
             // The response is JSON text and must be passed on as one string, not unpacked into
             // the arguments.
             AdsRequests::SendImpressionData(AdsRequests::ImpressionDataOptions("vendor", R"({"revenue":0.01})", 1234),
                                             none, ignored);
         },
         "POST", AdsRequests::IMPRESSION_ENDPOINT, "", "", "",
         WithBase(
             {{"vendor_id", "vendor"}, {"ildr_response", R"({"revenue":0.01})"}, {"device_time_ms", int64_t{1234}}}),
         "", 0},
        {"consent upload", [](Recorder&) { GDPRServer().UpdateGDPRAgreed("consent-v1", false, 77); }, "PUT", "gdpr",
         "", "consent", "FR",
         WithBase({{"consent_list", JsonList{JsonTable{{"consent_id", "consent-v1"},
                                                       {"status", "refused"},
                                                       {"device_time", int64_t{77}}}}}}),
         "", 0},
        {"settings wrapper", [](Recorder& r) { GameSettingsServer(r).GetGameSettings(540000); }, "GET",
         "games-settings", "", "", "D", kBaseArgs, "", 540000},
        {"level list wrapper", [](Recorder& r) { GameRequests::LevelServer(r).GetLevels(); }, "GET",
         "quillhaven/levels", "", "", "D", kBaseArgs, GameRequests::LevelServer::kTypeName,
         GameRequests::LevelServer::CACHE_TIME_OUT},
    };
}

// Nothing runs the queue between rows, so earlier requests are still waiting when the next row
// sends its own; QueuedBy is what separates them.
TEST_F(CatalogueTest, EveryRequestQueuesWhatItsRowSays) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const auto item = QueuedBy([&] { row.send(m_recorder); });
        ASSERT_NE(item, nullptr);
        const Request& request = *item->request;
        EXPECT_EQ(request.method, row.method);
        EXPECT_EQ(request.endpoint, row.endpoint);
        EXPECT_EQ(request.uriObject, row.uriObject);
        EXPECT_EQ(request.action, row.action);
        EXPECT_EQ(Flags(request), row.flags);
        // Asserted first because the optional is dereferenced on the next line.
        ASSERT_TRUE(request.requestData.args.has_value());
        EXPECT_EQ(*request.requestData.args, row.args);
        // The newest callback belongs to this row even if its request joined one already waiting.
        // Looking at the first could show the group of an earlier row.
        const std::string& group = item->callbacks.back().group;
        if (row.group.empty()) {
            EXPECT_EQ(group, "");
        } else {
            // A wrapper's group ends in a number counted across the process, so only the type name
            // in front of it can be predicted.
            EXPECT_TRUE(group.starts_with(row.group)) << group;
        }
        EXPECT_EQ(item->cacheTimeout, row.cacheTimeout);
        EXPECT_LE(item->responseTimeout, 0.0f) << "no answer time-out";
    }
}

// The hit criterion picks the main objects and the helper criteria the accompanying ones. Helper
// criteria are checked by position, so reordering them in a wrapper fails here.
TEST_F(CatalogueTest, WrappersSearchTheCacheForTheirClasses) {
    const auto bank = QueuedBy([&] { BankServer(m_recorder).GetBank(0); })->request;
    EXPECT_TRUE(Selects<Bank>(bank->hitCacheSearch));
    // The bank request searches for its own class twice, once as the hit and once as the only
    // helper.
    ASSERT_EQ(bank->helperCacheSearch.size(), 1u);
    EXPECT_TRUE(Selects<Bank>(bank->helperCacheSearch[0]));
    // Has weight only because the same criterion selected Bank above; a null one would give false
    // as well.
    EXPECT_FALSE(Selects<Currency>(bank->hitCacheSearch));

    const auto currencies = QueuedBy([&] { BankServer(m_recorder).GetCurrencies(); })->request;
    EXPECT_TRUE(Selects<Currency>(currencies->hitCacheSearch));
    EXPECT_TRUE(currencies->helperCacheSearch.empty());

    const auto items = QueuedBy([&] { InventoryServer(m_recorder).GetInventoryItems(0); })->request;
    EXPECT_TRUE(Selects<InventoryItem>(items->hitCacheSearch));
    // Expected positions: 0 for groups, 1 for categories, 2 for rarities.
    ASSERT_EQ(items->helperCacheSearch.size(), 3u);
    EXPECT_TRUE(Selects<InventoryGroup>(items->helperCacheSearch[0]));
    EXPECT_TRUE(Selects<InventoryCategory>(items->helperCacheSearch[1]));
    EXPECT_TRUE(Selects<ItemRarity>(items->helperCacheSearch[2]));

    const auto products = QueuedBy([&] { ProductServer(m_recorder).GetProducts(0); })->request;
    EXPECT_TRUE(Selects<Product>(products->hitCacheSearch));
    ASSERT_EQ(products->helperCacheSearch.size(), 1u);
    EXPECT_TRUE(Selects<ProductCategory>(products->helperCacheSearch[0]));

    const auto promotion = QueuedBy([&] { CrossPromotionServer(m_recorder).GetCrossPromotion(0); })->request;
    // This request names no class to search for, so the criterion itself is null rather than one
    // that selects nothing.
    EXPECT_EQ(promotion->hitCacheSearch, nullptr);
    EXPECT_TRUE(promotion->helperCacheSearch.empty());
}

// The cache times 0 and 5 differ, yet both calls end up on one queue item. The item keeps one
// callback per wrapper, each under its own group, so the callers can still be told apart.
TEST_F(CatalogueTest, TwoWrappersOfOneClassQueueUnderTheirOwnGroups) {
    BankServer first(m_recorder);
    BankServer second(m_recorder);
    const auto a = QueuedBy([&] { first.GetBank(0); });
    const auto b = QueuedBy([&] { second.GetBank(5); });
    ASSERT_EQ(a, b) << "the same request, joined";
    ASSERT_EQ(a->callbacks.size(), 2u);
    EXPECT_NE(a->callbacks[0].group, a->callbacks[1].group);
}

// Builds the body of a successful answer. Hits are keyed by id, which says nothing about sequence,
// so their order is listed separately: hits i1 and b1 give the order ["i1", "b1"]. Helpers get no
// such list. Empty hits still make a valid answer.
JsonTable Resources(const JsonList& hits, const JsonList& helpers = {}) {
    JsonTable hitTable;
    JsonList order;
    for (const JsonValue& hit : hits) {
        // Dereferenced without a check, so every hit and helper needs a text object_id; Doc
        // supplies one.
        const std::string id = *hit.Find("object_id")->AsString();
        hitTable.Set(id, hit);
        order.emplace_back(id);
    }
    JsonTable helperTable;
    for (const JsonValue& helper : helpers) helperTable.Set(*helper.Find("object_id")->AsString(), helper);
    return JsonTable{{"hits", hitTable}, {"order", order}, {"helper_objects", helperTable}};
}

// Takes the fields by value and adds the three common keys to that copy, so callers pass only what
// is particular to the object.
JsonTable Doc(const std::string& id, const std::string& type, JsonTable fields = {}) {
    fields.Set("object_id", id);
    fields.Set("object_type", type);
    fields.Set("updated_on", 1);
    return fields;
}

TEST_F(CatalogueTest, BankOutcomesReachTheDelegateFreshCachedAndFailed) {
    // Lives through the whole test, because an answer that arrives after its wrapper is gone is
    // not delivered.
    BankServer wrapper(m_recorder);
    const JsonTable bank = Resources({Doc("bank-1", "bank", {{"balances", JsonTable{{"coins", 3'000'000'000LL}}}})});
    wrapper.GetBank(0);
    // GetBank has only queued the request, so setting the responder now is early enough; the queue
    // runs inside AnswerWith.
    AnswerWith(bank, [&] { return m_recorder.calls.size() == 1; });
    EXPECT_EQ(m_recorder.calls.back(), "GetBankSuccess");

    // No wait comes before the next check, so the cached outcome must arrive inside this call. It
    // is entry 2, and the fresh answer that follows is entry 3.
    wrapper.GetBank(0);
    EXPECT_EQ(m_recorder.calls.back(), "GetBankCacheSuccess") << "a cached answer is handed over at once";
    ASSERT_TRUE(Until([&] { return m_recorder.calls.size() == 3; }));
    EXPECT_EQ(m_recorder.calls.back(), "GetBankSuccess") << "and the request still goes out";

    // The transport reports 200 while the answer inside carries 409, so the failure has to be
    // recognised from the body and not from the HTTP status.
    m_transport->SetResponder([](const platform::WebRequest&) {
        return Reply::Answer(200, Answer(409, JsonTable{{"hits", JsonTable{}}, {"order", JsonList{}}}, "conflict"));
    });
    BankServer other(m_recorder);
    other.GetCurrencies();
    // The three bank outcomes are still in the list, which makes the failure the fourth entry.
    ASSERT_TRUE(Until([&] { return m_recorder.calls.size() == 4; }));
    EXPECT_EQ(m_recorder.calls.back(), "GetCurrenciesFail");
}

// Both lists line up with the answer's order, and a hit that is not of the wanted class leaves a
// null instead of closing the gap. Delegates must therefore check each pointer before using it.
TEST_F(CatalogueTest, CurrencyAndItemListsKeepAPlaceForEveryHit) {
    BankServer bank(m_recorder);
    bank.GetCurrencies();
    // The middle hit has a type that gives no currency, so positions 0 and 2 are filled and 1 is
    // null.
    AnswerWith(Resources({Doc("c1", "currency", {{"code", "coins"}}), Doc("odd", "no_such_type"),
                          Doc("c2", "currency", {{"code", "gems"}})}),
               [&] { return !m_recorder.calls.empty(); });
    EXPECT_EQ(m_recorder.calls.back(), "GetCurrenciesSuccess");
    ASSERT_EQ(m_recorder.currencies.size(), 3u);
    EXPECT_EQ(m_recorder.currencies[0]->code, "coins");
    EXPECT_EQ(m_recorder.currencies[1], nullptr);
    EXPECT_EQ(m_recorder.currencies[2]->code, "gems");

    InventoryServer inventory(m_recorder);
    inventory.GetInventoryItems(0);
    // The bank hit has a type used elsewhere, but it is no inventory item and so leaves a null as
    // well. The four helpers are split by class into 1 group, 2 categories and 1 rarity, and none
    // of them appears among the items.
    AnswerWith(Resources({Doc("i1", "inventory_item"), Doc("b1", "bank")},
                         {Doc("g1", "inventory_group"), Doc("k1", "inventory_item_category"),
                          Doc("k2", "inventory_item_category"), Doc("r1", "item_rarity")}),
               [&] { return m_recorder.calls.size() == 2; });
    EXPECT_EQ(m_recorder.calls.back(), "SetInventoryItems");
    ASSERT_EQ(m_recorder.items.size(), 2u);
    EXPECT_NE(m_recorder.items[0], nullptr);
    EXPECT_EQ(m_recorder.items[1], nullptr) << "a hit of another class";
    EXPECT_EQ(m_recorder.groups, 1u);
    EXPECT_EQ(m_recorder.categories, 2u);
    EXPECT_EQ(m_recorder.rarities, 1u);
}

// Each case is refused first and answered second through the same wrapper, which also shows that a
// failure does not stop the next request.
TEST_F(CatalogueTest, EachWrapperNamesItsOwnOutcomes) {
    struct Case {
        const char* name;
        std::function<void()> send;
        std::string success;
        std::string failure;
    };
    // Declared outside the cases because the answers come after send has returned; a temporary
    // wrapper as used in Rows would never pass them on.
    InventoryServer inventory(m_recorder);
    ProductServer products(m_recorder);
    CrossPromotionServer promotion(m_recorder);
    const Case cases[] = {
        {"inventory", [&] { inventory.GetInventory(0); }, "InventorySuccess", "FailedInventory"},
        {"inventory items", [&] { inventory.GetInventoryItems(0); }, "SetInventoryItems", "FailedInventoryItems"},
        {"products", [&] { products.GetProducts(0); }, "GetProductsSuccess", "GetProductsFail"},
        {"cross-promotion", [&] { promotion.GetCrossPromotion(0); }, "GetCrossPromotionSuccess",
         "GetCrossPromotionFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorder.calls.clear();
        // The refusal carries no resources at all, unlike the 409 answer above, which still had
        // empty hits and order.
        m_transport->SetResponder(
            [](const platform::WebRequest&) { return Reply::Answer(200, Answer(403, std::nullopt, "no")); });
        c.send();
        ASSERT_TRUE(Until([&] { return !m_recorder.calls.empty(); }));
        // The whole list is compared, so an extra callback, such as a cache outcome beside the
        // failure, would be caught too.
        EXPECT_EQ(m_recorder.calls, std::vector<std::string>{c.failure});

        m_recorder.calls.clear();
        c.send();
        // An answer without hits counts as success, not as failure.
        AnswerWith(Resources({}), [&] { return !m_recorder.calls.empty(); });
        EXPECT_EQ(m_recorder.calls, std::vector<std::string>{c.success});
    }
}

// The wrapper is destroyed while its request is still waiting, and its delegate, which is still
// alive, must hear nothing.
TEST_F(CatalogueTest, AnswersAfterTheWrapperIsGoneAreDropped) {
    auto wrapper = std::make_unique<ProductServer>(m_recorder);
    wrapper->GetProducts(0);
    wrapper.reset();
    m_transport->SetResponder([](const platform::WebRequest&) { return Ok(Resources({})); });
    for (int i = 0; i < 10; ++i) Pass();
    // Waiting for the queue to empty makes the next check meaningful: the list is empty because
    // the outcome was dropped, not because the request is still pending.
    ASSERT_TRUE(Until([&] { return m_server->GetQueueItems().empty(); }));
    EXPECT_TRUE(m_recorder.calls.empty());
}

// The caller passes only the response text; the wrapper has to add the vendor id and the device
// time itself.
TEST_F(CatalogueTest, TheAdvertWrapperSendsTheImpressionWithTheDeviceIdentity) {
    AdsServer ads;
    const auto item = QueuedBy([&] { ads.SendImpressionData(R"({"network":"x"})"); });
    const JsonTable& args = *item->request->requestData.args;
    EXPECT_EQ(*args.Find("ildr_response"), JsonValue(R"({"network":"x"})"));
    // Only the kinds of these two values are checked, as the values themselves depend on where and
    // when the test runs.
    EXPECT_TRUE(args.Find("vendor_id")->IsString());
    EXPECT_TRUE(args.Find("device_time_ms")->IsInt64());
}

// Uses TEST and not the fixture, whose constructor would register a server. Without one the
// builder must return an empty key, even when it is given null for the criterion and both
// callbacks.
TEST(CatalogueWithoutClientTest, BuildersAnswerNoKeyBeforeTheClientExists) {
    EXPECT_EQ(CrossPromotionRequest::RequestCrossPromotion(BaseOptions{}, nullptr, nullptr, nullptr), "");
}

}  // namespace
