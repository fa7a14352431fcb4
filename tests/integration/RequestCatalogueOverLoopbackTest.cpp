// The request catalogue against the local peer: what each builder and
// wrapper sends is what reaches the back end, and the wrappers' outcomes
// reach their delegates.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/player/Player.h"
#include "server/player/PlayerServer.h"
#include "server/requests/AdsServer.h"
#include "server/requests/Bank.h"
#include "server/requests/BankServer.h"
#include "server/requests/CrossPromotionAd.h"
#include "server/requests/CrossPromotionServer.h"
#include "server/requests/Currency.h"
#include "server/requests/Economy.h"
#include "server/requests/GDPRServer.h"
#include "server/requests/GameSettingsServer.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/InventoryServer.h"
#include "server/requests/PartialOnlineData.h"
#include "server/requests/Product.h"
#include "server/requests/ProductServer.h"
#include "server/requests/Purchase.h"
#include "server/requests/ServerAnalytics.h"
#include "tests/integration/LoopbackClient.h"

namespace {

using namespace TBServer::Requests;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Server::ResponseObjectHandler;

// Sends requests through a started client and compares them with the entries the peer logged, then
// follows the answers back to callbacks and delegates. The fixture starts the client with the
// identity of a player the peer already knows, so requests can be signed from the start. Managers
// notes delegate calls in order, and tests wait on how many there are. NextArrivalAt reads the
// peer's log with a cursor that moves only forward, so arrivals have to be asked for in the order
// they were sent. These base arguments are what a request carries when its options are left at
// their defaults.
const JsonTable kBaseArgs{{"limit", 1000}, {"sort_by", "new"}};

// Works on a copy, so the shared base stays as it is for the other rows. With a push token of
// "push-9" the result is limit 1000, sort_by "new" and push_notification_token "push-9".
JsonTable WithBase(std::initializer_list<JsonTable::Entry> extra) {
    JsonTable args = kBaseArgs;
    for (const auto& [key, value] : extra) args.Set(key, value);
    return args;
}

using Kind = PartialOnlineData::Mutation::ObjectType;

// Each upload asks for the bank and the base inventory in its answer. That is why a later GetBank
// in the same test can find a cached copy.
PartialOnlineData::PartialOnlineDataOptions Ledger(std::vector<PartialOnlineData::Mutation> changes) {
    return PartialOnlineData::PartialOnlineDataOptions(std::move(changes),
                                                       std::vector<std::string>{"bank", "base_inventory"});
}

// Every delegate of the economy and cross-promotion wrappers, keeping what
// reached it; the player and settings delegates only receive.
class Managers : public BankServer::IDelegate,
                 public InventoryServer::IDelegate,
                 public ProductServer::IDelegate,
                 public CrossPromotionServer::IDelegate,
                 public PlayerServer::IDelegate,
                 public GameSettingsServer::IDelegate {
public:
    // Grows for the whole test and is not cleared, so the counts given to CallsReach are totals,
    // not calls since the last wait.
    std::vector<std::string> calls;
    // The latest answer that was not null. Failures and the calls that deliver lists leave the
    // earlier one in place, so check which call came last before reading it.
    std::shared_ptr<ResponseObjectHandler> lastAnswer;
    std::vector<std::shared_ptr<Currency>> currencies;
    std::vector<std::shared_ptr<InventoryItem>> items;
    std::vector<std::shared_ptr<ItemRarity>> rarities;

    void GetBankSuccess(std::shared_ptr<ResponseObjectHandler> answer) override { Note("GetBankSuccess", answer); }
    void GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler> answer) override {
        Note("GetBankCacheSuccess", answer);
    }
    void GetBankFail() override { Note("GetBankFail", nullptr); }
    // The list is stored before the call is noted, so a test that sees the call finds the list
    // filled.
    void GetCurrenciesSuccess(std::vector<std::shared_ptr<Currency>> list) override {
        currencies = std::move(list);
        Note("GetCurrenciesSuccess", nullptr);
    }
    void GetCurrenciesFail() override { Note("GetCurrenciesFail", nullptr); }
    void InventorySuccess(std::shared_ptr<ResponseObjectHandler> answer) override { Note("InventorySuccess", answer); }
    void InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler> answer) override {
        Note("InventoryCacheSuccess", answer);
    }
    void FailedInventory() override { Note("FailedInventory", nullptr); }
    // Groups and categories are dropped, and only items and rarities are kept for the tests. As
    // with the currencies, they are stored before the call is noted.
    void SetInventoryItems(std::vector<std::shared_ptr<InventoryItem>> itemList,
                           std::vector<std::shared_ptr<InventoryGroup>>,
                           std::vector<std::shared_ptr<InventoryCategory>>,
                           std::vector<std::shared_ptr<ItemRarity>> rarityList) override {
        items = std::move(itemList);
        rarities = std::move(rarityList);
        Note("SetInventoryItems", nullptr);
    }
    void FailedInventoryItems() override { Note("FailedInventoryItems", nullptr); }
    void GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler> answer) override {
        Note("GetProductsCacheSuccess", answer);
    }
    void GetProductsSuccess(std::shared_ptr<ResponseObjectHandler> answer) override {
        Note("GetProductsSuccess", answer);
    }
    void GetProductsFail() override { Note("GetProductsFail", nullptr); }
    void GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler> answer) override {
        Note("GetCrossPromotionSuccess", answer);
    }
    void GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler> answer) override {
        Note("GetCrossPromotionCache", answer);
    }
    void GetCrossPromotionFailed() override { Note("GetCrossPromotionFailed", nullptr); }

    // These bodies note nothing, so player and settings answers do not change the call count that
    // tests wait on.
    void HandlePlayer(std::shared_ptr<Player>, std::shared_ptr<ResponseObjectHandler>) override {}
    void PlayerCreated(std::shared_ptr<Player>) override {}
    void Error(const TBCore::Utils::JsonTable&) override {}
    void GetGameSettingsSuccess(std::shared_ptr<ResponseObjectHandler>) override {}
    void GetGameSettingsCache(std::shared_ptr<ResponseObjectHandler>) override {}
    void GetGameSettingsFail() override {}

private:
    // Calls without an answer pass null, which adds the name but keeps lastAnswer.
    void Note(const std::string& call, std::shared_ptr<ResponseObjectHandler> answer) {
        calls.push_back(call);
        if (answer) lastAnswer = std::move(answer);
    }
};

class RequestCatalogueOverLoopback : public integration::LoopbackClient {
protected:
    // The order matters: the player has to exist at the peer, and its identity has to be in the
    // stores, before the client starts and reads it. Otherwise the client would start as a new
    // installation without a player to sign for.
    RequestCatalogueOverLoopback() : m_player(m_peer.CreatePlayer()) {
        StoreIdentity(m_player);
        StartClient();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    }

    // Runs until a request to `path` that was not seen before has reached
    // the peer; what arrived, or an empty table.
    JsonTable NextArrivalAt(const std::string& path) {
        JsonTable found;
        // The result of the wait is not used: if the steps run out, the table stays empty and the
        // check below reports it.
        StepUntil([&] {
            // The log is fetched anew at every step, since it grows while the client runs.
            const JsonList received = m_peer.Received();
            // Starting at the cursor keeps an old entry from matching again. The two analytics
            // rows share a path, and without the cursor the second would be compared with the
            // first one's entry.
            for (size_t index = m_seen; index < received.size(); ++index) {
                const JsonTable& entry = *received[index].AsTable();
                // The whole path has to match, so "users" does not match an entry for "users/"
                // with an id.
                if (*entry.Find("path") != JsonValue(path)) continue;
                found = entry;
                // A match at index 4 moves the cursor to 5. Entries for other paths that were
                // passed on the way are behind it too and cannot be found later.
                m_seen = index + 1;
                return true;
            }
            return false;
        });
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure. Callers assert that the table is not empty before they dereference its fields.
        EXPECT_FALSE(found.Empty()) << "nothing reached " << path;
        return found;
    }

    // Accepts more calls than asked for, since a cached copy and the peer's answer may both have
    // arrived by the time the count is looked at.
    bool CallsReach(size_t count) {
        return StepUntil([&] { return m_managers.calls.size() >= count; });
    }

    testsupport::BackendPeer::Player m_player;
    Managers m_managers;
    // Entries of the peer's received log already looked at.
    size_t m_seen = 0;
};

// One row of the table: how to send a request, and what the client's queue and the peer's log must
// then show. The name serves only to tell rows apart in a failure message.
struct Sent {
    const char* name;
    std::function<void(Managers&)> send;
    std::string method;
    std::string path;
    std::string flags;  // D cacheToDisk, F ignoreFrozenRequestsFlag, R retryRequestFromDisk
    JsonTable args;
};

// Letters are added in a fixed order, so equal settings give equal strings: a request with the
// first two flags is "DF", not "FD", and one with none is empty. U stands for forceDoRequest. No
// row of the table expects it, so a row's request that set it would fail the comparison.
std::string Flags(const TBServer::Server::Request& request) {
    std::string flags;
    if (request.cacheToDisk) flags += 'D';
    if (request.ignoreFrozenRequestsFlag) flags += 'F';
    if (request.retryRequestFromDisk) flags += 'R';
    if (request.forceDoRequest) flags += 'U';
    return flags;
}

TEST_F(RequestCatalogueOverLoopback, EveryRequestReachesThePeerAsItsRowSays) {
    // The rows are judged by what reaches the peer, so the answers and errors are dropped.
    const auto ignoreError = [](const JsonTable&) {};
    const auto ignoreAnswer = [](std::shared_ptr<ResponseObjectHandler>) {};
    // The args column is the complete set expected at the peer, not just the arguments of
    // interest.
    const std::vector<Sent> rows = {
        {"bank", [](Managers& m) { BankServer(m).GetBank(0); }, "GET", "bank", "DF", kBaseArgs},
        {"currencies", [](Managers& m) { BankServer(m).GetCurrencies(); }, "GET", "currencies", "D", kBaseArgs},
        {"inventory", [](Managers& m) { InventoryServer(m).GetInventory(0); }, "GET", "inventory", "DF", kBaseArgs},
        {"inventory items", [](Managers& m) { InventoryServer(m).GetInventoryItems(0); }, "GET", "inventory-items", "D",
         kBaseArgs},
        {"products", [](Managers& m) { ProductServer(m).GetProducts(0); }, "GET", "products", "D", kBaseArgs},
        {"purchase",
         [=](Managers&) { Economy::RequestPurchase("coin_pack", BaseOptions{}, ignoreError, ignoreAnswer); }, "POST",
         "products/coin_pack/purchase", "F", kBaseArgs},
        {"ledger upload",
         [=](Managers&) {
             // Shows how a change is written out: index 1 becomes mutation_index, the kind BANK
             // becomes the object type "bank", and the amount 7, type, description and currency
             // code move into the nested parameters.
             PartialOnlineData::SendPartialOnlineData(Ledger({{1, 7, "earn", "level", Kind::BANK, "coins"}}),
                                                      ignoreError, ignoreAnswer);
         },
         "POST", "partial-online-data", "",
         WithBase({{"queue", JsonList{JsonTable{{"mutation_index", 1},
                                                {"object_type", "bank"},
                                                {"parameters", JsonTable{{"type", "earn"},
                                                                         {"amount", 7},
                                                                         {"description", "level"},
                                                                         {"currency_code", "coins"}}}}}},
                   {"returned_object_types", JsonList{"bank", "base_inventory"}}})},
        {"cross-promotion", [](Managers& m) { CrossPromotionServer(m).GetCrossPromotion(0); }, "GET", "cross-promotion",
         "D", kBaseArgs},
        {"analytics",
         [](Managers&) {
             // With false the force_record_analytics argument is absent altogether. The next row
             // passes true and expects it, along with an event list that is sent even though it is
             // empty.
             ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions({JsonTable{{"event_name", "boot"}}}, false));
         },
         "POST", "analytics_events", "FR", WithBase({{"events", JsonList{JsonTable{{"event_name", "boot"}}}}})},
        {"forced analytics", [](Managers&) { ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions({}, true)); },
         "POST", "analytics_events", "FR", WithBase({{"events", JsonList{}}, {"force_record_analytics", true}})},
        {"player fetch", [this](Managers& m) { PlayerServer(m).GetPlayer(*m_server, m_player.id); }, "GET",
         "users/" + m_player.id, "F", WithBase({{"player_ids", JsonList{JsonValue(m_player.id)}}})},
        {"player update",
         [this](Managers& m) { PlayerServer(m).UpdatePlayerNotificationToken(m_player.id, "push-9"); }, "PUT",
         "users/" + m_player.id, "", WithBase({{"push_notification_token", "push-9"}})},
        {"consent upload", [](Managers&) { GDPRServer().UpdateGDPRAgreed("consent-v1", true, 1'700'000'000'123); },
         "PUT", "gdpr/consent", "FR",
         WithBase({{"consent_list", JsonList{JsonTable{{"consent_id", "consent-v1"},
                                                       {"status", "consented"},
                                                       {"device_time", int64_t{1'700'000'000'123}}}}}})},
        {"settings", [](Managers& m) { GameSettingsServer(m).GetGameSettings(0); }, "GET", "games-settings", "D",
         kBaseArgs},
    };
    // The rows run in one client and share its queue and the peer's log, so their order is also
    // the order in which NextArrivalAt looks for them.
    for (const Sent& row : rows) {
        SCOPED_TRACE(row.name);
        row.send(m_managers);
        // The queue is read straight after sending, before the client is stepped, while the
        // request is still waiting in it. The newest request is at the back.
        const auto queued = m_server->GetQueueItems();
        ASSERT_FALSE(queued.empty());
        EXPECT_EQ(Flags(*queued.back()->request), row.flags);

        const JsonTable arrived = NextArrivalAt(row.path);
        // Stops the test here, because the lines below dereference fields that an empty table does
        // not have.
        ASSERT_FALSE(arrived.Empty());
        EXPECT_EQ(*arrived.Find("method"), JsonValue(row.method));
        // Whole tables are compared, so an argument too many fails just as a missing one does.
        EXPECT_EQ(*arrived.Find("args"), JsonValue(row.args));
        // The peer's own view of the request: signed, coming from the stored player and not
        // refused.
        EXPECT_EQ(*arrived.Find("signed"), JsonValue(true));
        EXPECT_EQ(*arrived.Find("player"), JsonValue(m_player.id));
        EXPECT_EQ(*arrived.Find("refused"), JsonValue(false));
    }

    // The player's creation may go before the player exists and carries no
    // options; last, since its answer gives the client another player.
    PlayerServer(m_managers).CreatePlayer(*m_server, std::nullopt);
    // Of the four flags, only forceDoRequest is set on the creation.
    EXPECT_EQ(Flags(*m_server->GetQueueItems().back()->request), "U");
    // Fetches and updates went to "users/" followed by the id, so only the creation matches this
    // path.
    const JsonTable created = NextArrivalAt("users");
    ASSERT_FALSE(created.Empty());
    EXPECT_EQ(*created.Find("method"), JsonValue("POST"));
    // Not even the limit and the sort order are sent.
    EXPECT_EQ(*created.Find("args"), JsonValue(JsonTable{}));
}

TEST_F(RequestCatalogueOverLoopback, TheAdvertImpressionCarriesTheRecordTheVendorIdAndTheClock) {
    AdsServer ads;
    ads.SendImpressionData(R"({"revenue":0.002})");
    const JsonTable arrived = NextArrivalAt("ad-impressions");
    ASSERT_FALSE(arrived.Empty());
    EXPECT_EQ(*arrived.Find("method"), JsonValue("POST"));
    const JsonTable& args = *arrived.Find("args")->AsTable();
    // The advert's record is passed on as the text it came in, not as a parsed JSON object.
    EXPECT_EQ(*args.Find("ildr_response"), JsonValue(R"({"revenue":0.002})"));
    // The vendor id and the time differ between devices and runs, so only their form is checked. A
    // time that is missing as a number falls back to 0 and fails the comparison.
    EXPECT_TRUE(args.Find("vendor_id")->IsString());
    EXPECT_GT(args.Find("device_time_ms")->ToInt64().value_or(0), 0);
    // The base arguments go along with the impression as well.
    EXPECT_EQ(*args.Find("limit"), JsonValue(1000));
}

TEST_F(RequestCatalogueOverLoopback, BalancesBeyondThe32BitRangeComeBackWhole) {
    const auto ignoreError = [](const JsonTable&) {};
    std::shared_ptr<ResponseObjectHandler> uploaded;
    // Both bank amounts lie outside the 32-bit range of about ±2.147 billion. Cut to 32 bits,
    // 3,000,000,000 would come back as -1,294,967,296 and -5,000,000,000 as -705,032,704. The
    // amount carries its own sign: the "spend" of -5,000,000,000 leaves that same negative
    // balance.
    PartialOnlineData::SendPartialOnlineData(
        Ledger({{1, 3'000'000'000, "earn", "jackpot", Kind::BANK, "coins"},
                {2, -5'000'000'000, "spend", "debt", Kind::BANK, "gems"},
                {3, 2, "earn", "gift", Kind::INVENTORY, "red_livery"}}),
        ignoreError, [&](std::shared_ptr<ResponseObjectHandler> answer) { uploaded = std::move(answer); });
    // The bank is asked for only once the upload has been answered, so the balances read below
    // include its changes.
    ASSERT_TRUE(StepUntil([&] { return uploaded != nullptr; }));
    const auto history = uploaded->GetHitFromIndex<MutationHistoryData>(0);
    ASSERT_NE(history, nullptr) << "the ledger reads the first hit";
    // The highest index of the three changes, which tells the client how far the peer has applied
    // its ledger.
    EXPECT_EQ(history->currentMutationIndex, 3);

    BankServer bank(m_managers);
    bank.GetBank(0);
    // At least one call has to be there before front() is read on the next line, since reading the
    // front of an empty vector is undefined.
    ASSERT_TRUE(CallsReach(1));
    // The upload's answer already brought the bank, so the cached copy comes first.
    ASSERT_TRUE(CallsReach(m_managers.calls.front() == "GetBankCacheSuccess" ? 2 : 1));
    // Makes sure lastAnswer is the peer's answer and not the cached copy, so the balances below
    // have made the trip back from the bank endpoint.
    EXPECT_EQ(m_managers.calls.back(), "GetBankSuccess");
    const auto balances = m_managers.lastAnswer->GetHitFromIndex<Bank>(0);
    ASSERT_NE(balances, nullptr);
    ASSERT_TRUE(balances->balances.has_value());
    // at() throws when the code is missing, so a lost currency fails the test instead of reading
    // as 0.
    EXPECT_EQ(balances->balances->at("coins"), 3'000'000'000LL);
    EXPECT_EQ(balances->balances->at("gems"), -5'000'000'000LL);
}

TEST_F(RequestCatalogueOverLoopback, TheLedgerAppliesEachChangeOnceAndRefusesOverflowWhole) {
    struct Upload {
        const char* name;
        std::vector<PartialOnlineData::Mutation> changes;
        bool accepted;
        int64_t coinsAfter;
    };
    const int64_t max = INT64_MAX;
    // The uploads build on each other. The first gives 10 + 5 = 15. The second repeats change 2,
    // which is already applied and skipped, and adds change 3: 15 + 1 = 16. In the third, change 4
    // would give 17 and change 5 would then pass INT64_MAX, so the upload is refused as a whole
    // and change 4 is not kept either: the balance stays 16.
    const Upload uploads[] = {
        {"first upload",
         {{1, 10, "earn", "a", Kind::BANK, "coins"}, {2, 5, "earn", "b", Kind::BANK, "coins"}},
         true,
         15},
        {"resent after a lost answer, plus one",
         {{2, 5, "earn", "b", Kind::BANK, "coins"}, {3, 1, "earn", "c", Kind::BANK, "coins"}},
         true,
         16},
        {"one change overflows",
         {{4, 1, "earn", "d", Kind::BANK, "coins"}, {5, max, "earn", "e", Kind::BANK, "coins"}},
         false,
         16},
    };
    for (const Upload& upload : uploads) {
        SCOPED_TRACE(upload.name);
        // Fresh in each round, so an earlier outcome cannot end this round's wait. The callbacks
        // hold references to these locals.
        std::shared_ptr<ResponseObjectHandler> answer;
        std::optional<JsonTable> failure;
        PartialOnlineData::SendPartialOnlineData(
            Ledger(upload.changes), [&](const JsonTable& error) { failure = error; },
            [&](std::shared_ptr<ResponseObjectHandler> handler) { answer = std::move(handler); });
        // Either outcome ends the wait. Waiting for the answer alone would run out of steps on the
        // refused upload.
        ASSERT_TRUE(StepUntil([&] { return answer != nullptr || failure.has_value(); }));
        EXPECT_EQ(answer != nullptr, upload.accepted);

        std::shared_ptr<ResponseObjectHandler> bankAnswer;
        // The balance is read with a request of its own after accepted and refused uploads alike,
        // which shows that a refusal left it untouched. If this request fails, bankAnswer stays
        // null and the wait below reports it.
        Economy::GetBank(
            BaseOptions{}, nullptr, {}, [](const JsonTable&) {},
            [&](std::shared_ptr<ResponseObjectHandler> handler) { bankAnswer = std::move(handler); }, nullptr);
        ASSERT_TRUE(StepUntil([&] { return bankAnswer != nullptr; }));
        const auto bank = bankAnswer->GetHitFromIndex<Bank>(0);
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->balances->at("coins"), upload.coinsAfter);
    }
}

TEST_F(RequestCatalogueOverLoopback, WrappersHandTheirOutcomesToTheirDelegates) {
    BankServer bank(m_managers);
    InventoryServer inventory(m_managers);
    ProductServer products(m_managers);
    CrossPromotionServer promotion(m_managers);

    bank.GetCurrencies();
    // The counts from here on are running totals: 1 for the currencies, 2 for the items, 3 for the
    // products, 4 and 5 for the repeated products, 6 for the promotion and 7 for the failed
    // inventory. A step added in between shifts the ones after it.
    ASSERT_TRUE(CallsReach(1));
    EXPECT_EQ(m_managers.calls.back(), "GetCurrenciesSuccess");
    // The size is asserted first because an element is read on the next line.
    ASSERT_EQ(m_managers.currencies.size(), 2u);
    EXPECT_EQ(m_managers.currencies[0]->code, "coin");

    inventory.GetInventoryItems(0);
    ASSERT_TRUE(CallsReach(2));
    EXPECT_EQ(m_managers.calls.back(), "SetInventoryItems");
    // The livery, then the item that proves a subscription.
    ASSERT_EQ(m_managers.items.size(), 2u);
    EXPECT_EQ(m_managers.items[0]->code, "red_livery");
    EXPECT_EQ(m_managers.items[1]->code, "subscription");
    EXPECT_EQ(m_managers.rarities.size(), 1u);

    products.GetProducts(0);
    // Nothing is stored for the products yet, so this first request brings a single call.
    ASSERT_TRUE(CallsReach(3));
    EXPECT_EQ(m_managers.calls.back(), "GetProductsSuccess");
    EXPECT_NE(m_managers.lastAnswer->GetHelperObject<ProductCategory>(), nullptr);

    // Now there is a stored answer, and the delegate gets it inside this call, before the client
    // is stepped. That is the fourth call, and the peer's own answer is the fifth.
    products.GetProducts(0);
    EXPECT_EQ(m_managers.calls.back(), "GetProductsCacheSuccess") << "the stored answer, at once";
    ASSERT_TRUE(CallsReach(5));
    EXPECT_EQ(m_managers.calls.back(), "GetProductsSuccess");

    promotion.GetCrossPromotion(0);
    ASSERT_TRUE(CallsReach(6));
    EXPECT_EQ(m_managers.calls.back(), "GetCrossPromotionSuccess");
    const auto ad = m_managers.lastAnswer->GetHitFromIndex<CrossPromotionAd>(0);
    ASSERT_NE(ad, nullptr);
    // The advert holds only the id of its location. The location itself comes in the same answer
    // as a helper object and is looked up by that id.
    EXPECT_NE(m_managers.lastAnswer->GetHelperObject<CrossPromotionLocationInfo>(*ad->locationId), nullptr);

    // The next inventory request, and only that one, is answered with status 500. The inventory
    // has not been fetched in this test, so no cached copy is delivered ahead of the failure and
    // the seventh call is the failure itself.
    m_peer.SetFault({.endpoint = "inventory", .status = 500, .count = 1});
    inventory.GetInventory(0);
    ASSERT_TRUE(CallsReach(7));
    EXPECT_EQ(m_managers.calls.back(), "FailedInventory");
}

}  // namespace
