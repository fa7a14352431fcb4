/*
 * Checks what callers get from the market and from cross-promotion when no back end or store has
 * answered. The market test makes one manager on in-memory storage, sends it purchases and a
 * credit, then goes through its queries. The display test initialises a manager first, since the
 * display is given a pointer to it. No engine is stepped in either, so the answers checked must
 * arrive within the calls themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/market/MarketManager.h"
#include "tests/support/TestStorage.h"

namespace {

using TBMarket::Market::MarketManager;
using TBMarket::Market::ProductManager;

// Before any answer of the back end or the store: nothing is owned or known,
// and a buyer hears at once that nothing could be bought.
TEST(MarketManager, BeforeAnyAnswerOwnsNothingAndTellsEachBuyerAtOnce) {
    testsupport::UseMemoryStorage();
    MarketManager market;
    market.Initialise(nullptr);
    ASSERT_NE(market.GetProductManager(), nullptr);

    std::vector<ProductManager::PurchaseResult> told;
    // Collects results in call order by reference, so the list must outlive the manager's use of
    // the callback.
    auto count = [&](std::shared_ptr<MarketManager::Product>, ProductManager::PurchaseResult result) {
        told.push_back(result);
    };
    market.BuyNoAds(count);
    market.BuyProduct(nullptr, count);
    // A restore on this platform has nothing to tell.
    market.RestorePurchases(count);
    market.TryToShowSpecialOfferAtLocation("shop", true);

    // Two entries for three calls: one from BuyNoAds, one from BuyProduct with a null product,
    // none from the restore.
    EXPECT_EQ(told, (std::vector<ProductManager::PurchaseResult>{ProductManager::PurchaseResult::ERROR,
                                                                 ProductManager::PurchaseResult::ERROR}));
    EXPECT_EQ(market.GetBalanceForCurrency("coins"), 0);
    market.DoCurrencyTransaction("coins", 50, "test");
    // The balance goes from 0 to 50 with no server answer in between.
    EXPECT_EQ(market.GetBalanceForCurrency("coins"), 50) << "the ledger's pending credit";
    EXPECT_FALSE(market.CanAffordProduct(nullptr));
    EXPECT_FALSE(market.HasPurchasedNoAds());
    EXPECT_FALSE(market.HasPurchasedProduct(nullptr));
    EXPECT_FALSE(market.GetSubscribed());
    EXPECT_FALSE(market.HasPurchasedProductWithClientID("no_ads"));
    EXPECT_EQ(market.GetProductWithClientID("no_ads"), nullptr);
    EXPECT_EQ(market.GetProductWithCode("P1"), nullptr);
    EXPECT_FALSE(market.TryShowGameSubscriptionPopUp());
    EXPECT_FALSE(market.ShowUserRequestedSubscriptionFullScreenPopUp());
    EXPECT_FALSE(market.GetSubscriptionsEnabled());
    EXPECT_FALSE(market.TryShowBootSubscriptionPopUp());
}

TEST(CrossPromotionDisplay, HasNothingToShow) {
    TBCrossPromotion::CrossPromotion::CrossPromotionManager manager;
    manager.Initialise();
    TBCrossPromotion::CrossPromotion::CrossPromotionDisplay display;
    display.Initialise(nullptr, &manager);

    bool finished = false;
    EXPECT_FALSE(display.TryShowBootPromotionInterstitial([&] { finished = true; }));
    EXPECT_FALSE(display.TryShowCrossPromotionAmbient(nullptr));
    // A refused interstitial must not call its finish callback, or a caller would go on twice.
    EXPECT_FALSE(finished);
}

}  // namespace
