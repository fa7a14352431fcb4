// The no-ads controls: shown or hidden by whether no-ads is owned and which
// way the flag points, looked at again on each of the market's three events
// and only then.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/facade/Brolvane.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/market/PurchasedNoAdsControlsActive.h"
#include "platform/objects/GameObject.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBMarket::Events::MarketEvents;
using TBMarket::UI::PurchasedNoAdsControlsActive;

// The market with ownership as a plain field. Setting it raises no event, so a test decides when
// the controls learn of it.
class OwningMarket final : public TBMarket::Market::MarketManager {
public:
    bool HasPurchasedNoAds() const override { return owned; }
    bool owned = false;
};

class NoAdsControls : public ::testing::Test {
protected:
    NoAdsControls() {
        testsupport::UseMemoryStorage();
        TBCore::Brolvane::InitialiseMarketBrolvane(m_market);
    }

    // Started.
    platform::GameObject& Make(bool noAdsWillTurnOff) {
        platform::GameObject& object = platform::GameObject::Create("Controls");
        // Set between adding the component and the step, so the flag is in place when the
        // component starts and takes its first look.
        object.AddComponent<PurchasedNoAdsControlsActive>().m_noAdsWillTurnOff = noAdsWillTurnOff;
        m_engine.Step();
        return object;
    }

    testsupport::TestEngine m_engine;
    std::shared_ptr<OwningMarket> m_market = std::make_shared<OwningMarket>();
};

TEST_F(NoAdsControls, ShowWhenOwnershipDiffersFromTheFlagAndFollowEachMarketEvent) {
    platform::GameObject& untilBought = Make(true);
    platform::GameObject& afterBought = Make(false);
    EXPECT_TRUE(untilBought.activeSelf()) << "nothing owned before any answer";
    EXPECT_FALSE(afterBought.activeSelf());

    struct Step {
        const char* name;
        bool owned;
        std::function<void()> raise;
    };
    // Ownership flips at each step, true, false, true, so an event that is not followed leaves
    // both controls in the previous state and fails the checks.
    const Step steps[] = {
        {"products fetched", true, [] { MarketEvents::SendProductsFetchedEvent(); }},
        {"inventory fetched", false, [] { MarketEvents::SendInventoryFetchedEvent(); }},
        {"store purchase", true, [] { MarketEvents::SendProductPurchasedEvent(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Changed before the event, since the controls read ownership while the event is raised.
        m_market->owned = step.owned;
        step.raise();
        EXPECT_EQ(untilBought.activeSelf(), !step.owned);
        EXPECT_EQ(afterBought.activeSelf(), step.owned);
    }
}

// Bought for coins, ownership changes through the ledger without an event.
TEST_F(NoAdsControls, AChangeWithoutAnEventShowsOnlyAtTheNextEvent) {
    platform::GameObject& untilBought = Make(true);
    m_market->owned = true;
    // This event is not among the three the controls follow, and the three frames show that they
    // do not poll either.
    MarketEvents::SendBankFetchedEvent();
    m_engine.Step(3);
    EXPECT_TRUE(untilBought.activeSelf());
    // Needs no frame afterwards: the event itself makes the control look, and no-ads being owned
    // hides it.
    MarketEvents::SendInventoryFetchedEvent();
    EXPECT_FALSE(untilBought.activeSelf());
}

}  // namespace
