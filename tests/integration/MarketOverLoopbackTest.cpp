// Two launches of the game on one data folder, through the whole start-up,
// against the local peer and the simulated store. The first buys the no-ads
// product through the store and the red livery for coins: the ledger journals
// both, the peer applies them, and HasPurchasedNoAds answers true. The second
// owns both again once the catalogue or the inventory answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/Brolvane.h"
#include "core/facade/MarketAccess.h"
#include "monetisation/market/ledger/MutationRecordStore.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "server/requests/Product.h"
#include "server/server/Server.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/LoopbackLaunch.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBMarket::Market::MutationRecordStore;
using PurchaseResult = TBCore::Brolvane::MarketAccess::PurchaseResult;
using Report = testsupport::LaunchReport;

// Set only for the child processes: its presence tells the test body that it runs as a launch, and
// its value, "1" or "2", which one.
constexpr const char* LAUNCH_VARIABLE = "QH_MARKET_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_MARKET_ROOT";
constexpr const char* PEER_VARIABLE = "QH_MARKET_PEER";
// Has to match the suite and test name of the TEST below, because the rerun finds the test by this
// string.
constexpr const char* TEST_NAME = "MarketOverLoopback.PurchasesThroughTheStoreAndForCoinsAreOwnedAgainAfterARestart";

// Parent and child build the same path from the shared root, which is how a launch's results get
// back to the parent.
std::string ReportPath(const std::string& root, int launch) {
    return root + "/market-launch-" + std::to_string(launch) + ".txt";
}

// The game as the program starts it, on this data folder and this back end.
class Launch : public testsupport::PeerLaunch {
public:
    using PeerLaunch::PeerLaunch;

    // Call this once a Launch has been constructed, as BuyBoth and OwnAgain do; the facade's
    // pointer is dereferenced directly.
    static TBCore::Brolvane::MarketAccess& Market() { return *TBCore::Brolvane::Market(); }

    // The ledger's saved records, summed per key; and how many there are.
    static std::map<std::string, int64_t> PendingRecords() {
        std::map<std::string, int64_t> sums;
        // Covers the indices after the last acknowledged one and before the next free one: with 2
        // acknowledged and 5 next, records 3 and 4. An index without a record is skipped. A key
        // whose amounts cancel out stays in the map with 0, so an empty map means no records, not
        // a zero sum.
        for (int32_t index = MutationRecordStore::ReadAcknowledgedIndex() + 1;
             index < MutationRecordStore::ReadNextIndex(); ++index) {
            if (const auto record = MutationRecordStore::ReadRecord(index)) sums[record->objectKey] += record->amount;
        }
        return sums;
    }

};

// The first launch, in its own process. It notes what it sees instead of asserting, and the parent
// compares the whole report; true is stored as 1, false as 0.
void BuyBoth(const std::string& root, const std::string& peerUrl) {
    Launch game(root, peerUrl);
    Report report;
    auto& market = Launch::Market();
    // Priced by the store, and the bank's coins known.
    report["catalogue"] = game.StepUntil([&] {
        const auto product = market.GetProductWithClientID("no_ads");
        return product != nullptr && product->localizedPrice == "$0.99";
    });
    // The livery costs 100 coins, so buying before the balance is known could fail for want of
    // coins.
    report["bank"] = game.StepUntil([&] { return market.GetBalanceForCurrency("coin") >= 100; });
    // Read before buying, so that ownership seen later has to come from these purchases.
    report["owned_before"] = market.HasPurchasedNoAds();

    // Stays empty until the callback runs, which sets "never answered" (-1 in the report) apart
    // from every real result. The store answers in a later frame, hence the stepping.
    std::optional<PurchaseResult> noAds;
    market.BuyNoAds([&](auto, PurchaseResult result) { noAds = result; });
    game.StepUntil([&] { return noAds.has_value(); });
    report["no_ads_result"] = noAds ? static_cast<int64_t>(*noAds) : -1;

    std::optional<PurchaseResult> livery;
    // No frame is stepped between the two balance readings, so the difference is this purchase
    // alone. The callback also has to run inside BuyProduct, or the result is reported as -1.
    const int64_t coinsBefore = market.GetBalanceForCurrency("coin");
    market.BuyProduct(market.GetProductWithClientID("red_livery"), [&](auto, PurchaseResult result) { livery = result; });
    report["livery_result"] = livery ? static_cast<int64_t>(*livery) : -1;
    report["coins_spent"] = coinsBefore - market.GetBalanceForCurrency("coin");

    // Taken before the upload wait below, after which the acknowledged records are gone. A missing
    // key is reported as 0, so it shows up as a mismatch in the parent. Only the livery costs
    // coins, so "coin" should be -100.
    const auto pending = Launch::PendingRecords();
    report["ledger_no_ads"] = pending.contains("no_ads") ? pending.at("no_ads") : 0;
    report["ledger_red_livery"] = pending.contains("red_livery") ? pending.at("red_livery") : 0;
    report["ledger_coin"] = pending.contains("coin") ? pending.at("coin") : 0;
    report["owned_no_ads"] = market.HasPurchasedNoAds();
    report["owned_livery"] = market.HasPurchasedProductWithClientID("red_livery");

    // The peer applies the records and the ledger lets them go.
    report["uploaded"] = game.StepUntil([] { return Launch::PendingRecords().empty(); });
    // Asked again with no records left, so ownership can no longer rest on the pending ledger
    // entry.
    report["owned_livery_after_upload"] = market.HasPurchasedProductWithClientID("red_livery");
    // Writes the acknowledged index to file before the process ends; the second launch reads it to
    // find nothing pending. The report comes last, once everything in it is known.
    platform::PlayerPrefs::Save();
    testsupport::WriteLaunchReport(ReportPath(root, 1), report);
}

// The second launch, a new process on the same folder. Pending records are read before the first
// step here, and both products have to be owned in the same frame.
void OwnAgain(const std::string& root, const std::string& peerUrl) {
    Launch game(root, peerUrl);
    Report report;
    auto& market = Launch::Market();
    report["pending_at_start"] = static_cast<int64_t>(Launch::PendingRecords().size());
    report["owned_again"] = game.StepUntil([&] {
        return market.HasPurchasedNoAds() && market.HasPurchasedProductWithClientID("red_livery");
    });
    testsupport::WriteLaunchReport(ReportPath(root, 2), report);
}

// What the peer applied of the ledger's uploads, per key, each index once.
std::map<std::string, int64_t> AppliedAtPeer(const testsupport::BackendPeer& peer) {
    // Worked out from the requests the peer received, not from its balances. An index that arrives
    // in two uploads counts at its first arrival only, so a repeated debit of 100 still adds -100
    // once.
    std::map<std::string, int64_t> sums;
    std::map<int64_t, bool> seen;
    for (const JsonValue& received : peer.Received()) {
        if (*received.Find("endpoint") != JsonValue("partial-online-data")) continue;
        const JsonValue* queue = received.Find("args") != nullptr ? received.Find("args")->Find("queue") : nullptr;
        if (queue == nullptr || queue->AsList() == nullptr) continue;
        for (const JsonValue& entry : *queue->AsList()) {
            // An entry without a usable index is taken as index 0, so several of them would count
            // as one.
            const int64_t index = entry.Find("mutation_index")->ToInt64().value_or(0);
            if (seen[index]) continue;
            seen[index] = true;
            const JsonValue* parameters = entry.Find("parameters");
            // Bank changes name their key in currency_code, inventory changes in item_code.
            const JsonValue* code = parameters->Find("currency_code");
            if (code == nullptr) code = parameters->Find("item_code");
            sums[*code->AsString()] += parameters->Find("amount")->ToInt64().value_or(0);
        }
    }
    return sums;
}

TEST(MarketOverLoopback, PurchasesThroughTheStoreAndForCoinsAreOwnedAgainAfterARestart) {
    // A child has to return here: going on would start a peer and further launches of its own.
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        if (std::string(launch) == "1") BuyBoth(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE));
        if (std::string(launch) == "2") OwnAgain(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE));
        return;
    }
    testsupport::TempDataRoot root;
    testsupport::BackendPeer peer(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data");
    // Both launches get the same root and peer, so the second finds what the first left in each.
    // TMPDIR keeps temporary files made through it in that folder as well.
    const auto run = [&](int launch) {
        return testsupport::RunThisTestAgain(
            TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                        std::string(ROOT_VARIABLE) + "=" + root.Path(),
                        std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), "TMPDIR=" + root.Path()});
    };

    const testsupport::ProcessEnd first = run(1);
    // Checked before the report is read, since a launch that died early may not have written one.
    ASSERT_EQ(first.exitCode, 0) << "signal " << first.signal;
    const Report bought = testsupport::ReadLaunchReport(ReportPath(root.Path(), 1));
    // Compares the whole map, so a missing or additional entry fails just as a wrong value does.
    EXPECT_EQ(bought, (Report{{"catalogue", 1},
                              {"bank", 1},
                              {"owned_before", 0},
                              {"no_ads_result", static_cast<int64_t>(PurchaseResult::SUCCESS)},
                              {"livery_result", static_cast<int64_t>(PurchaseResult::SUCCESS)},
                              {"coins_spent", 100},
                              {"ledger_no_ads", 1},
                              {"ledger_red_livery", 1},
                              {"ledger_coin", -100},
                              {"owned_no_ads", 1},
                              {"owned_livery", 1},
                              {"uploaded", 1},
                              {"owned_livery_after_upload", 1}}));
    EXPECT_EQ(AppliedAtPeer(peer), (std::map<std::string, int64_t>{{"coin", -100}, {"no_ads", 1}, {"red_livery", 1}}));

    const testsupport::ProcessEnd second = run(2);
    ASSERT_EQ(second.exitCode, 0) << "signal " << second.signal;
    EXPECT_EQ(testsupport::ReadLaunchReport(ReportPath(root.Path(), 2)), (Report{{"pending_at_start", 0}, {"owned_again", 1}}));
}

}  // namespace
