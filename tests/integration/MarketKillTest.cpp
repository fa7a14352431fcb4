// The ledger's kills with purchases in flight: the test runs itself again as
// launches of a client and its market on one data folder, against one local
// peer and the simulated store, whose unfinished purchases live in the same
// folder. Each launch buys coin packs through the store (granted 30 frames
// later), buys the red livery for coins and journals coin changes without
// pause, and is killed at a random moment; a last launch lets the store
// deliver and the ledger upload what is left.
//
// Afterwards no purchase is left unfinished with the store, each one the
// store delivered is saved once, and the peer's coins and liveries are the
// changes that ended, plus 500 coins per saved coin pack; a change that began
// but did not end when the kill came may or may not count.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/facade/Brolvane.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/market/RestoreProductsData.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "platform/store/SimulatedStore.h"
#include "server/requests/Product.h"
#include "server/server/Server.h"
#include "tests/integration/PeerAnswers.h"
#include "tests/integration/ClientLaunch.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonValue;
using TBMarket::Market::MarketManager;
using TBMarket::Market::ProductManager;
using TBMarket::Market::RestoreProductsData;

constexpr const char* TEST_NAME = "MarketKill.KillsWithPurchasesInFlightLoseNoPurchaseAndApplyNoneTwice";
constexpr const char* LAUNCH_VARIABLE = "QH_MARKET_KILL_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_MARKET_KILL_ROOT";
constexpr const char* JOURNAL_VARIABLE = "QH_MARKET_KILL_JOURNAL";
constexpr const char* PEER_VARIABLE = "QH_MARKET_KILL_PEER";
constexpr const char* PLAYER_VARIABLE = "QH_MARKET_KILL_PLAYER";
constexpr const char* KEY_VARIABLE = "QH_MARKET_KILL_KEY";
constexpr const char* SETTLE = "settle";
constexpr const char* COIN = "coin";
constexpr const char* LIVERY = "red_livery";
constexpr const char* COIN_PACK = "coin_pack";
constexpr int64_t COIN_PACK_COINS = 500;
constexpr int64_t LIVERY_COST = 100;
constexpr int KILLED_LAUNCHES = 5;
constexpr int64_t STARTING_COINS = 1000;

// What one journalled step changes at the peer when it counts.
struct Change {
    int64_t coins = 0;
    int64_t liveries = 0;
};

class JournalFile {
public:
    explicit JournalFile(const std::string& path) : m_fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600)) {}
    ~JournalFile() { ::close(m_fd); }
    void Note(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(m_fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

private:
    int m_fd;
};

bool Unfinished() {
    const std::string path = platform::Files::PersistentDataPath() + "/" + platform::store::SimulatedStore::UNFINISHED_FILE;
    const auto text = platform::Files::ReadAllText(path);
    return text && !text->empty();
}

// One launch: the client and the market on the data folder, as the game
// starts them, then purchases and coin changes without end, or for the
// settling launch, until the store and the ledger have nothing left.
void RunLaunch(const std::string& launch) {
    ASSERT_TRUE(integration::OpenStoresOn(std::getenv(ROOT_VARIABLE)));
    integration::StorePlayerIdentity(std::getenv(PLAYER_VARIABLE), std::getenv(KEY_VARIABLE));
    integration::PointAtPeer(std::getenv(PEER_VARIABLE));

    testsupport::TestEngine engine(0.05f);
    const auto server = integration::StartPublishedClient();
    MarketManager market;
    market.Initialise(nullptr);
    ProductManager& products = *market.GetProductManager();

    const auto step = [&engine] {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto stepUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) step();
        return done();
    };
    // The store's prices and the bank's coins.
    ASSERT_TRUE(stepUntil([&] {
        return products.GetStoreVerifiedProduct(COIN_PACK) != nullptr && market.GetBalanceForCurrency(COIN) > 0;
    }));
    if (launch == SETTLE) {
        EXPECT_TRUE(stepUntil([&] { return !Unfinished() && products.GetPurchaseInProgress() == nullptr; }))
            << "the store delivers what it took";
        // A granted credit waits for the next upload; this launch sends it now.
        market.GetMutationHistoryManager()->RequestSendToServer(true);
        EXPECT_TRUE(stepUntil([&] {
            return market.GetMutationHistoryManager()->GetPendingMutations().empty() && server->GetQueueItems().empty();
        })) << "the last launch uploads everything";
        return;
    }
    JournalFile journal(std::getenv(JOURNAL_VARIABLE));
    const int launchNumber = std::stoi(launch);
    for (int n = 0;; ++n) {
        const int k = launchNumber * 7 + n;
        const std::string id = launch + ":" + std::to_string(n);
        if (k % 6 == 0) {
            // Counted by what the market saved, not by this journal.
            market.BuyProduct(products.GetProductWithCode(COIN_PACK), nullptr);
        } else if (k % 6 == 3) {
            journal.Note("begin " + id + " " + std::to_string(-LIVERY_COST) + " 1");
            std::optional<ProductManager::PurchaseResult> result;
            market.BuyProduct(products.GetProductWithClientID(LIVERY), [&](auto, auto r) { result = r; });
            // Another purchase running, or too few coins: nothing changed.
            journal.Note(std::string(result == ProductManager::PurchaseResult::SUCCESS ? "end " : "none ") + id);
        } else {
            const int64_t amount = k % 4 == 1 ? -(k % 7 + 1) : k % 5 + 1;
            journal.Note("begin " + id + " " + std::to_string(amount) + " 0");
            market.DoCurrencyTransaction(COIN, amount, "");
            journal.Note("end " + id);
        }
        for (int frame = 0; frame < 3; ++frame) step();
    }
}

// The changes that ended, summed, and those that began and did not end.
struct JournalSums {
    Change ended;
    std::vector<Change> unsure;
    int liveries = 0;
};

JournalSums ReadJournal(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, Change> open;
    JournalSums sums;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what, id;
        words >> what >> id;
        if (what == "begin") {
            int64_t coins = 0, liveries = 0;
            words >> coins >> liveries;
            open[id] = Change{coins, liveries};
            continue;
        }
        const Change change = open.at(id);
        open.erase(id);
        if (what != "end") continue;
        sums.ended.coins += change.coins;
        sums.ended.liveries += change.liveries;
        sums.liveries += static_cast<int>(change.liveries);
    }
    for (const auto& [id, change] : open) sums.unsure.push_back(change);
    return sums;
}

// Every total the unsure changes can add, as (coins, liveries).
std::set<std::pair<int64_t, int64_t>> PossibleExtras(const std::vector<Change>& unsure) {
    std::set<std::pair<int64_t, int64_t>> totals{{0, 0}};
    for (const Change& change : unsure) {
        auto grown = totals;
        for (const auto& [coins, liveries] : totals) grown.insert({coins + change.coins, liveries + change.liveries});
        totals = std::move(grown);
    }
    return totals;
}

TEST(MarketKill, KillsWithPurchasesInFlightLoseNoPurchaseAndApplyNoneTwice) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        RunLaunch(launch);
        return;
    }
    testsupport::BackendPeer peer;
    const testsupport::BackendPeer::Player player = peer.CreatePlayer();
    const std::string root = testsupport::MakeTempFolder("qh-market-kill");
    const std::string journal = root + "/journal.txt";
    const testsupport::Launches launches(
        TEST_NAME, LAUNCH_VARIABLE,
        {std::string(ROOT_VARIABLE) + "=" + root, std::string(JOURNAL_VARIABLE) + "=" + journal,
         std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), std::string(PLAYER_VARIABLE) + "=" + player.id,
         std::string(KEY_VARIABLE) + "=" + player.creationKey});

    ASSERT_TRUE(launches.RunKilled(KILLED_LAUNCHES, 21, 700, 1800));
    const testsupport::ProcessEnd settled = launches.Run(SETTLE);
    ASSERT_EQ(settled.exitCode, 0) << "the settling launch failed";

    // What the launches saved, read as the next launch would.
    platform::Files::SetDataRoot(root);
    ASSERT_TRUE(platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath()));
    ASSERT_TRUE(platform::SecretStore::UseFile(platform::SecretStore::DefaultFilePath()));
    EXPECT_FALSE(Unfinished()) << "every purchase the store took was finished";
    const auto saved = RestoreProductsData::Load();
    ASSERT_TRUE(saved.has_value()) << "coin packs were bought";
    std::set<std::string> transactions;
    for (const auto& purchase : saved->products) transactions.insert(purchase.transactionID);
    EXPECT_EQ(transactions.size(), saved->products.size()) << "each delivery saved once";
    const int64_t packs = static_cast<int64_t>(saved->products.size());

    const JournalSums sums = ReadJournal(journal);
    ASSERT_GT(sums.liveries, 0) << "liveries were bought for coins";
    const int64_t extraCoins = integration::PeerBalance(peer, player, "bank", COIN) - STARTING_COINS - sums.ended.coins -
                               packs * COIN_PACK_COINS;
    const int64_t extraLiveries = integration::PeerBalance(peer, player, "inventory", LIVERY) - sums.ended.liveries;
    EXPECT_TRUE(PossibleExtras(sums.unsure).contains({extraCoins, extraLiveries}))
        << "the peer differs from the ended changes by " << extraCoins << " coins and " << extraLiveries
        << " liveries, with " << packs << " coin packs";
    platform::PlayerPrefs::UseMemory();
    platform::SecretStore::UseMemory();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
