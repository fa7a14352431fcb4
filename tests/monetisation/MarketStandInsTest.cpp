#include <gtest/gtest.h>

#include <memory>

#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/market/MarketManager.h"

namespace {

using TBMarket::Market::MarketManager;
using TBMarket::Market::ProductManager;

TEST(MarketManager, OwnsNothingAndNeverCompletesAPurchase) {
    MarketManager market;
    market.Initialise(nullptr);
    ASSERT_NE(market.GetProductManager(), nullptr);

    int callbacks = 0;
    auto count = [&](std::shared_ptr<MarketManager::Product>, ProductManager::PurchaseResult) { ++callbacks; };
    market.BuyNoAds(count);
    market.BuyProduct(nullptr, count);
    market.RestorePurchases(count);
    market.DoCurrencyTransaction("coins", 50, "test");
    market.TryToShowSpecialOfferAtLocation("shop", true);

    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(market.GetBalanceForCurrency("coins"), 0);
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
    EXPECT_FALSE(finished);
}

}  // namespace
