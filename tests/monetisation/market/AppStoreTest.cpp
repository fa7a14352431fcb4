// The store adapter over the scripted store: one set-up at a time, the
// fetches that wait for it, purchases acknowledged only when the delegate
// says the grant is saved, and the failure reasons it hands on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetisation/market/AppStore.h"
#include "platform/store/ScriptedStore.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using platform::store::InitializationFailureReason;
using platform::store::PurchaseFailureReason;
using platform::store::ScriptedStore;
using platform::store::StoreProduct;
using TBMarket::Market::AppStore;
using Lines = std::vector<std::string>;

// Turns each callback into one line of text, so a test can check what arrived, in which order and
// how often by comparing lists.
class RecordingDelegate final : public AppStore::IDelegate {
public:
    void OnFetchedAppStoreProducts(const std::vector<StoreProduct>& products) override {
        std::string line = "fetched";
        // A product that cannot be bought gets a question mark. The fixture's fetch of no_ads, hat
        // and coins gives "fetched no_ads hat? coins", because the store does not sell hat.
        for (const StoreProduct& product : products) line += " " + product.id + (product.availableToPurchase ? "" : "?");
        calls.push_back(line);
    }
    bool OnAppStorePurchasedComplete(const StoreProduct& product) override {
        calls.push_back("delivered " + product.id + " " + product.transactionID + " " + product.receipt);
        // This is the delegate's word on whether the grant is saved. The adapter answers the store
        // by it: true leads to "complete", false to "pending".
        return durable;
    }
    void OnAppStorePurchasedFailed(const std::string& failureReason) override {
        calls.push_back("failed " + failureReason);
    }

    Lines calls;
    bool durable = true;
};

class AppStoreTest : public ::testing::Test {
protected:
    AppStoreTest() {
        testsupport::UseMemoryStorage();
        // The store sells no_ads and coins. FetchAll also asks for hat, so its answer covers a
        // product the store does not know.
        m_store->Sell({.id = "no_ads", .availableToPurchase = true, .localizedPrice = "2.99"});
        m_store->Sell({.id = "coins", .availableToPurchase = true, .localizedPrice = "0.99"});
        platform::store::StoreService::Set(m_store);
        m_adapter->Initialise(m_delegate);
    }
    // The store service is shared by the whole process, so it is cleared here. Otherwise the next
    // test would start with this test's store.
    ~AppStoreTest() override { platform::store::StoreService::Set(nullptr); }

    // The three lists appear in the store's call line as NC=, C= and S=, in this order.
    void FetchAll() { m_adapter->FetchProducts({"no_ads", "hat"}, {"coins"}, {}); }

    testsupport::TestEngine m_engine;
    std::shared_ptr<ScriptedStore> m_store = std::make_shared<ScriptedStore>();
    RecordingDelegate m_delegate;
    std::shared_ptr<AppStore> m_adapter = std::make_shared<AppStore>();
};

TEST_F(AppStoreTest, OneSetUpRunsAtATimeAndAFetchMadeMeanwhileIsAnsweredWhenItIsReady) {
    m_store->SetInitializeCompletes(false);
    FetchAll();
    // Made while the first set-up is held open, so it must wait. The count stays at 1 and the call
    // line still shows the products of FetchAll.
    m_adapter->FetchProducts({"no_ads"}, {}, {});
    EXPECT_EQ(m_store->InitializeCount(), 1);
    EXPECT_EQ(m_store->Calls(), Lines{"initialize NC=no_ads,hat C=coins S="});
    EXPECT_FALSE(m_adapter->IsInitialized());
    EXPECT_EQ(m_adapter->GetProduct("no_ads"), std::nullopt);

    m_store->CompleteInitialize();
    EXPECT_TRUE(m_adapter->IsInitialized());
    // Two fetches waited but one line arrives, listing the products of the set-up that ran and not
    // those of the second call.
    EXPECT_EQ(m_delegate.calls, Lines{"fetched no_ads hat? coins"});

    // No engine step follows: a ready store answers inside the call, which brings the delegate to
    // two lines.
    FetchAll();
    EXPECT_EQ(m_store->InitializeCount(), 1) << "a ready store answers at once";
    EXPECT_EQ(m_delegate.calls.size(), 2u);
    EXPECT_EQ(m_adapter->GetProduct("no_ads")->localizedPrice, "2.99");
}

TEST_F(AppStoreTest, AFailedSetUpStartsTheFetchThatWaitedElseTheNextFetchTriesAgain) {
    m_store->SetInitializeFailure(InitializationFailureReason::PurchasingUnavailable);
    FetchAll();
    // Lets the failed set-up report back before the state is checked.
    m_engine.Step();
    EXPECT_FALSE(m_adapter->IsInitialized());
    EXPECT_TRUE(m_delegate.calls.empty()) << "no prices arrive";
    m_adapter->BuyProductID("no_ads");
    // The one call is the set-up itself, so the purchase left no trace in the store.
    EXPECT_EQ(m_store->Calls().size(), 1u) << "no purchase while the store is not ready";

    m_store->SetInitializeCompletes(false);
    // This fetch starts the second set-up, as the first has already failed with nothing waiting.
    // The next one waits, and when the second fails it starts the third with its own list. Hence a
    // count of 3 and a last call naming no_ads alone.
    FetchAll();
    m_adapter->FetchProducts({"no_ads"}, {}, {});
    m_store->CompleteInitialize();
    EXPECT_EQ(m_store->InitializeCount(), 3) << "the waiting fetch starts the next set-up";
    EXPECT_EQ(m_store->Calls().back(), "initialize NC=no_ads C= S=");

    // The third set-up is still held open, so clearing the failure now lets it succeed. The
    // delegate hears its first line here; the two failures gave it none.
    m_store->SetInitializeFailure(std::nullopt);
    m_store->CompleteInitialize();
    EXPECT_EQ(m_delegate.calls, Lines{"fetched no_ads"});
}

TEST_F(AppStoreTest, APurchaseIsAcknowledgedOnlyWhenItsGrantIsSaved) {
    struct Case {
        const char* name;
        bool durable;
        const char* expectAnswer;
        size_t expectUnfinished;
    };
    // In both rows the product is delivered to the delegate. What differs is the answer to the
    // store, and so whether the transaction stays on its unfinished list.
    const Case cases[] = {{"grant saved", true, "complete", 0}, {"grant not saved", false, "pending", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own store, delegate and adapter, so the transaction is txn-1 both
        // times and the unfinished count starts from nothing. The fixture's own adapter is not
        // used here.
        auto store = std::make_shared<ScriptedStore>();
        store->Sell({.id = "no_ads", .availableToPurchase = true});
        platform::store::StoreService::Set(store);
        RecordingDelegate delegate;
        delegate.durable = c.durable;
        auto adapter = std::make_shared<AppStore>();
        adapter->Initialise(delegate);
        adapter->FetchProducts({"no_ads"}, {}, {});
        // The first step finishes the set-up, without which the purchase would be dropped. The
        // second delivers the purchase.
        m_engine.Step();
        adapter->BuyProductID("no_ads");
        m_engine.Step();
        EXPECT_EQ(delegate.calls.back(), "delivered no_ads txn-1 receipt-txn-1");
        EXPECT_EQ(store->Calls().back(), std::string(c.expectAnswer) + " txn-1");
        EXPECT_EQ(store->Unfinished().size(), c.expectUnfinished);
    }
}

TEST_F(AppStoreTest, OnlyAvailableProductsAreBoughtAndFailuresCarryTheStoresReasonNames) {
    m_store->Sell({.id = "withdrawn", .availableToPurchase = false});
    m_adapter->FetchProducts({"no_ads", "withdrawn"}, {}, {});
    m_engine.Step();
    // Three calls that must not reach the store: a product it was not asked for, one it marks
    // unavailable, and a restore. The call log must still hold the set-up line alone.
    m_adapter->BuyProductID("unknown");
    m_adapter->BuyProductID("withdrawn");
    m_adapter->RestorePurchases();
    EXPECT_EQ(m_store->Calls(), Lines{"initialize NC=no_ads,withdrawn C= S="}) << "nothing bought, no restore on Android";

    const PurchaseFailureReason reasons[] = {PurchaseFailureReason::UserCancelled,
                                             PurchaseFailureReason::ExistingPurchasePending,
                                             PurchaseFailureReason::DuplicateTransaction};
    for (PurchaseFailureReason reason : reasons) {
        // Set before the purchase, with a step after it, so each failure is reported before the
        // next reason replaces it.
        m_store->SetPurchaseFailure(reason);
        m_adapter->BuyProductID("no_ads");
        m_engine.Step();
    }
    // The delegate's first line is the fetch, so the three newest lines are compared.
    EXPECT_EQ(Lines(m_delegate.calls.end() - 3, m_delegate.calls.end()),
              (Lines{"failed UserCancelled", "failed ExistingPurchasePending", "failed DuplicateTransaction"}));
}

}  // namespace
