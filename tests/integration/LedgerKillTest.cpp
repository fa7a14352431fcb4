// The change ledger across kills: the test runs itself again as launches of
// a client on one data folder against one local peer. Each launch journals
// bank and inventory changes without pause while its uploads are in flight
// and is killed at a random moment; a last launch lets the ledger upload what
// is left. The peer must then hold every journalled change exactly once.
//
// Each launch notes "begin" before a change and "end" after it in a journal
// file, written without buffering. A change that began but did not end when
// the kill came may or may not have been saved, so it may or may not count;
// every ended change must.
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
#include <vector>

#include "core/facade/Brolvane.h"
#include "monetisation/market/Currencies.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/server/Server.h"
#include "tests/integration/PeerAnswers.h"
#include "tests/integration/ClientLaunch.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonValue;
using TBMarket::Market::MutationHistoryManager;

constexpr const char* TEST_NAME = "LedgerKill.KillsWhileUploadsAreInFlightLoseNoChangeAndApplyNoneTwice";
constexpr const char* LAUNCH_VARIABLE = "QH_LEDGER_KILL_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_LEDGER_KILL_ROOT";
constexpr const char* JOURNAL_VARIABLE = "QH_LEDGER_KILL_JOURNAL";
constexpr const char* PEER_VARIABLE = "QH_LEDGER_KILL_PEER";
constexpr const char* PLAYER_VARIABLE = "QH_LEDGER_KILL_PLAYER";
constexpr const char* KEY_VARIABLE = "QH_LEDGER_KILL_KEY";
constexpr const char* SETTLE = "settle";
constexpr const char* COIN = TBMarket::Market::Currencies::CURRENCY_COINS;
constexpr const char* ITEM = "horn";
constexpr int KILLED_LAUNCHES = 6;
constexpr int64_t STARTING_COINS = 1000;

// The n-th change of a launch: mostly coin credits, which merge, with debits
// that upload at once and item grants between them.
struct Change {
    bool bank;
    int64_t amount;
};
Change NthChange(int launch, int n) {
    const int k = launch * 7 + n;
    if (k % 4 == 3) return {false, k % 3 + 1};
    if (k % 3 == 0) return {true, -(k % 7 + 1)};
    return {true, k % 5 + 1};
}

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

// One launch: the client and its ledger on the data folder, as the game
// starts them, then changes without end, or for the settling launch, until
// nothing is pending.
void RunLaunch(const std::string& launch) {
    ASSERT_TRUE(integration::OpenStoresOn(std::getenv(ROOT_VARIABLE)));
    integration::StorePlayerIdentity(std::getenv(PLAYER_VARIABLE), std::getenv(KEY_VARIABLE));
    integration::PointAtPeer(std::getenv(PEER_VARIABLE));

    testsupport::TestEngine engine(0.05f);
    const auto server = integration::StartPublishedClient();
    MutationHistoryManager ledger;
    ledger.Initialise();

    const auto step = [&engine] {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    if (launch == SETTLE) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(ledger.GetPendingMutations().empty() && server->GetQueueItems().empty()) &&
               std::chrono::steady_clock::now() < deadline) {
            step();
        }
        EXPECT_TRUE(ledger.GetPendingMutations().empty()) << "the last launch uploads everything";
        return;
    }
    JournalFile journal(std::getenv(JOURNAL_VARIABLE));
    const int launchNumber = std::stoi(launch);
    for (int n = 0;; ++n) {
        const Change change = NthChange(launchNumber, n);
        const std::string id = launch + ":" + std::to_string(n);
        journal.Note("begin " + id + " " + (change.bank ? "bank " : "item ") + std::to_string(change.amount));
        const bool journalled = change.bank ? ledger.DoBankTransaction(COIN, change.amount, "")
                                            : ledger.DoInventoryTransaction(ITEM, change.amount);
        ASSERT_TRUE(journalled);
        journal.Note("end " + id);
        for (int frame = 0; frame < 3; ++frame) step();
    }
}

// What the journal says: the sum of the changes that ended, and per launch
// the change that began but did not end, if any.
struct JournalSums {
    int64_t bank = 0;
    int64_t item = 0;
    std::vector<Change> unsure;
    int ended = 0;
};

JournalSums ReadJournal(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, Change> open;
    JournalSums sums;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what, id, kind;
        int64_t amount = 0;
        words >> what >> id;
        if (what == "begin") {
            words >> kind >> amount;
            open[id] = Change{kind == "bank", amount};
            continue;
        }
        const Change change = open.at(id);
        open.erase(id);
        (change.bank ? sums.bank : sums.item) += change.amount;
        ++sums.ended;
    }
    for (const auto& [id, change] : open) sums.unsure.push_back(change);
    return sums;
}

// Every total the unsure changes of one kind can add.
std::set<int64_t> PossibleExtras(const std::vector<Change>& unsure, bool bank) {
    std::set<int64_t> totals{0};
    for (const Change& change : unsure) {
        if (change.bank != bank) continue;
        std::set<int64_t> grown = totals;
        for (int64_t total : totals) grown.insert(total + change.amount);
        totals = std::move(grown);
    }
    return totals;
}

// A record never changes once it was uploaded, and no index is used for two
// records: every upload that carries an index carries the same change. The
// name of each index whose uploads disagree, or of an upload out of order.
std::vector<std::string> DisagreeingUploads(const testsupport::BackendPeer& peer) {
    std::map<int64_t, std::set<std::string>> changesByIndex;
    std::vector<std::string> faults;
    for (const JsonValue& entry : peer.Received()) {
        if (*entry.Find("path") != JsonValue("partial-online-data")) continue;
        const JsonValue* queue = entry.Find("args")->Find("queue");
        int64_t previous = 0;
        for (const JsonValue& change : *queue->AsList()) {
            const int64_t index = change.Find("mutation_index")->ToInt64().value_or(-1);
            if (index <= previous) faults.push_back("an upload out of order at " + std::to_string(index));
            previous = index;
            changesByIndex[index].insert(integration::EncodeJson(*change.AsTable()));
        }
    }
    for (const auto& [index, changes] : changesByIndex) {
        if (changes.size() != 1) faults.push_back("index " + std::to_string(index));
    }
    return faults;
}

TEST(LedgerKill, KillsWhileUploadsAreInFlightLoseNoChangeAndApplyNoneTwice) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        RunLaunch(launch);
        return;
    }
    testsupport::BackendPeer peer;
    const testsupport::BackendPeer::Player player = peer.CreatePlayer();
    const std::string root = testsupport::MakeTempFolder("qh-ledger-kill");
    const std::string journal = root + "/journal.txt";
    const testsupport::Launches launches(
        TEST_NAME, LAUNCH_VARIABLE,
        {std::string(ROOT_VARIABLE) + "=" + root, std::string(JOURNAL_VARIABLE) + "=" + journal,
         std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), std::string(PLAYER_VARIABLE) + "=" + player.id,
         std::string(KEY_VARIABLE) + "=" + player.creationKey});

    ASSERT_TRUE(launches.RunKilled(KILLED_LAUNCHES, 20, 300, 900));
    const int uploadsBeforeSettling = peer.RequestCount("partial-online-data");
    const testsupport::ProcessEnd settled = launches.Run(SETTLE);
    ASSERT_EQ(settled.exitCode, 0) << "the settling launch failed";

    const JournalSums sums = ReadJournal(journal);
    ASSERT_GT(sums.ended, KILLED_LAUNCHES) << "the launches journalled changes";
    EXPECT_GE(uploadsBeforeSettling, KILLED_LAUNCHES) << "uploads were in flight while the launches ran";
    const int64_t extraCoins = integration::PeerBalance(peer, player, "bank", COIN) - STARTING_COINS - sums.bank;
    const int64_t extraItems = integration::PeerBalance(peer, player, "inventory", ITEM) - sums.item;
    EXPECT_TRUE(PossibleExtras(sums.unsure, true).contains(extraCoins))
        << "the peer's coins differ from the ended changes by " << extraCoins;
    EXPECT_TRUE(PossibleExtras(sums.unsure, false).contains(extraItems))
        << "the peer's items differ from the ended changes by " << extraItems;
    EXPECT_EQ(DisagreeingUploads(peer), std::vector<std::string>{});
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
