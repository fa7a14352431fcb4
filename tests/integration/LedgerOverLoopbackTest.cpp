// The change ledger against the local peer: what it journals ends up in the
// peer's bank and inventory exactly once, also when an upload's answer is
// lost and the upload goes again, and an upload the peer refuses is set aside.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "monetisation/market/BankManager.h"
#include "monetisation/market/Currencies.h"
#include "monetisation/market/InventoryItemManager.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "server/requests/Product.h"
#include "tests/integration/LoopbackClient.h"

namespace {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBMarket::Market::BankManager;
using TBMarket::Market::Currencies;
using TBMarket::Market::InventoryItemManager;
using TBMarket::Market::MutationHistoryManager;
using TBMarket::Market::MutationRecordStore;

constexpr const char* COIN = Currencies::CURRENCY_COINS;
// The balance a newly created player has at the peer; expected balances are this plus the changes
// the peer accepted.
constexpr int64_t STARTING_COINS = 1000;
constexpr const char* UPLOAD = "partial-online-data";

// The base constructor has the peer create a player and stores its identity before this
// constructor's body starts the client. The facade then gets that server before the ledger is
// initialised. As a member of the derived class, m_ledger is destroyed before the base destructor
// lets go of m_server.
class LedgerOverLoopback : public integration::LoopbackPlayerClient {
protected:
    LedgerOverLoopback() {
        StartClient();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        m_ledger.Initialise();
    }

    // True does not mean the peer applied every change: a refused one also leaves the pending
    // list. The request queue has to be empty too, so that no upload is still open when a test
    // counts requests. False when StepUntil reaches its limit.
    bool UntilAllAcknowledged() {
        return StepUntil([&] { return m_ledger.GetPendingMutations().empty() && m_server->GetQueueItems().empty(); });
    }

    // The peer's coins as a fresh bank answer gives them.
    int64_t PeerCoins() {
        // A new manager for each call, subscribed before Initialise() so that the fetch event
        // cannot be missed. The check below is an EXPECT because gtest's ASSERT macros need a
        // function returning void.
        BankManager bank;
        int fetched = 0;
        auto onFetched = TBMarket::Events::MarketEvents::BankFetched.Subscribe([&] { ++fetched; });
        bank.Initialise();
        EXPECT_TRUE(StepUntil([&] { return fetched > 0; }));
        return bank.GetCurrencyBalance(COIN);
    }

    // How many uploads that reached the peer carried this index.
    int UploadsCarrying(int64_t index) const {
        int count = 0;
        for (const JsonValue& entry : m_peer.Received()) {
            if (*entry.Find("path") != JsonValue(UPLOAD)) continue;
            const JsonValue* queue = entry.Find("args")->Find("queue");
            for (const JsonValue& change : *queue->AsList()) {
                if (change.Find("mutation_index")->ToInt64() == index) ++count;
            }
        }
        return count;
    }

    MutationHistoryManager m_ledger;
};

TEST_F(LedgerOverLoopback, ThePeersBalancesAreTheJournalledChangesAppliedOnceAlsoWhenAnUploadGoesTwice) {
    // The first upload is applied but its answer arrives cut short, so it goes again.
    m_peer.SetFault({.endpoint = UPLOAD, .body = "truncated", .count = 1});
    // 3'000'000'000 does not fit a signed 32-bit integer, so a narrowed amount would show. The
    // seven add up to 2,999,999,938; with the later debit of 1 the peer should end at 1000 +
    // 2,999,999,937 = 3,000,000,937.
    const int64_t changes[] = {-50, 5, 5, 5, -20, 3'000'000'000, -7};
    int64_t journalled = 0;
    for (const int64_t amount : changes) {
        ASSERT_TRUE(m_ledger.DoBankTransaction(COIN, amount, "test"));
        journalled += amount;
        // Waiting here makes the single fault fall on an upload that carries the first change,
        // before the later ones are journalled.
        if (amount == -50) {
            ASSERT_TRUE(StepUntil([&] { return m_peer.RequestCount(UPLOAD) >= 1; }));
        }
    }
    ASSERT_TRUE(m_ledger.DoInventoryTransaction("horn", 2));
    ASSERT_TRUE(m_ledger.DoBankTransaction(COIN, -1, ""));  // a debit uploads what waits
    journalled -= 1;
    ASSERT_TRUE(UntilAllAcknowledged());

    EXPECT_GE(UploadsCarrying(1), 2) << "the first change reached the peer again";
    EXPECT_EQ(PeerCoins(), STARTING_COINS + journalled);
    EXPECT_EQ(m_ledger.GetLastMutationIndexSent(), m_ledger.GetCurrentMutationIndex() - 1);
    for (int32_t index = 1; index < m_ledger.GetCurrentMutationIndex(); ++index) {
        EXPECT_FALSE(platform::PlayerPrefs::HasKey(MutationRecordStore::RecordKey(index))) << index;
    }

    InventoryItemManager inventory;
    int fetched = 0;
    auto onFetched = TBMarket::Events::MarketEvents::InventoryFetched.Subscribe([&] { ++fetched; });
    inventory.Initialise(m_ledger);
    ASSERT_TRUE(StepUntil([&] { return fetched > 0; }));
    // The ledger has nothing pending by now, so the fetched inventory has to answer for the item.
    // The product is built by hand with one side effect naming it.
    auto horn = std::make_shared<TBServer::Requests::Product>();
    auto grant = std::make_shared<TBServer::Requests::Product::SideEffect>();
    grant->relatedCode = "horn";
    horn->sideEffects = std::vector{grant};
    EXPECT_TRUE(inventory.HasPurchasedProduct(horn)) << "the peer's inventory holds the item now";
}

TEST_F(LedgerOverLoopback, AnUploadThePeerRefusesIsSetAsideAndTheNextChangesStillArrive) {
    m_peer.SetFault({.endpoint = UPLOAD, .status = 400, .count = 1});
    ASSERT_TRUE(m_ledger.DoBankTransaction(COIN, -7, ""));
    ASSERT_TRUE(UntilAllAcknowledged());
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(std::string(MutationRecordStore::REFUSED_TRANSACTION) + "1"));

    ASSERT_TRUE(m_ledger.DoBankTransaction(COIN, -3, ""));
    ASSERT_TRUE(UntilAllAcknowledged());
    // Two requests in all: index 1 refused, index 2 accepted. The balance is 1000 - 3 = 997, and
    // the last index sent still advances to 2 past the refusal.
    EXPECT_EQ(m_peer.RequestCount(UPLOAD), 2) << "the refused upload is not retried";
    EXPECT_EQ(UploadsCarrying(1), 0) << "the refused change is not sent again";
    EXPECT_EQ(UploadsCarrying(2), 1);
    EXPECT_EQ(PeerCoins(), STARTING_COINS - 3);
    EXPECT_EQ(m_ledger.GetLastMutationIndexSent(), 2);
}

}  // namespace
