// The no-ads button: shown only while the product is not owned and the
// settings document offers it; a press offline shows the information pop-up,
// online it reports itself and buys, and the answer of the purchase refreshes
// the button, even one that comes after the button is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/Brolvane.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpInfo.h"
#include "gameplay/touch/NoAdsButton.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/MarketManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Reachability.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBGameplay::NoAdsButton;
using TBMarket::Market::MarketManager;
using TBMarket::Market::ProductManager;

// Owns no-ads when told, and keeps each purchase's callback until the test
// answers it.
class TestMarket final : public MarketManager {
public:
    bool HasPurchasedNoAds() const override { return owned; }
    // Nothing is answered here, which lets a test change the ownership, or destroy the button,
    // between the press and the answer.
    void BuyNoAds(PurchaseCallback finishedCallback) override { pending.push_back(std::move(finishedCallback)); }

    // Answers the oldest purchase. The callback is taken out of the list before it runs, so a
    // callback that starts another purchase can't disturb the entry being handled. With nothing
    // pending the assertion fails and leaves this function, but the calling test goes on.
    void Answer(ProductManager::PurchaseResult result) {
        ASSERT_FALSE(pending.empty());
        PurchaseCallback callback = std::move(pending.front());
        pending.erase(pending.begin());
        callback(nullptr, result);
    }

    bool owned = false;
    std::vector<PurchaseCallback> pending;
};

// Reachability is set for the whole platform, not for one object, so the fixture's constructor
// puts it back online before each test.
void GoOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

class NoAdsButtonTest : public ::testing::Test {
protected:
    // Prepares the one state in which the button is shown: product not owned, offer made, device
    // online. Each test then changes just the condition it is about.
    NoAdsButtonTest() {
        testsupport::UseMemoryStorage();
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUIWithInfoPopUp();
        TBCore::Brolvane::InitialiseCoreBrolvane(nullptr, nullptr, {}, nullptr, core.coreUI, nullptr, {});
        TBCore::Brolvane::InitialiseMarketBrolvane(m_market);
        Offer(true);
        GoOnline(true);
    }

    void Offer(bool showNoAds) {
        using GameplaySettings = TBGameSettings::GameSettings::GameSettings::GameplaySettings;
        // Builds a new settings group each time, so this also works after a test has set the group
        // to null.
        m_settings.Document().gameplaySettings = std::make_shared<GameplaySettings>();
        m_settings.Document().gameplaySettings->showNoAds = showNoAds;
    }

    // Started.
    NoAdsButton& Make() {
        auto& button = platform::GameObject::Create("NoAdsButton").AddComponent<NoAdsButton>();
        // One step lets the new component start, and with that decide whether it is shown.
        m_engine.Step();
        return button;
    }

    // Comes first so that the engine exists before the other members and outlives them.
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    settingsdoc::SettingsDocumentSource m_settings;
    // The fixture keeps its own share of the market that it hands to the facade, so tests can
    // change ownership and answer purchases afterwards.
    std::shared_ptr<TestMarket> m_market = std::make_shared<TestMarket>();
    testsupport::NamedEventRecorder m_events;
};

TEST_F(NoAdsButtonTest, ShowsOnlyWhileOfferedAndNotOwned) {
    struct Case {
        const char* name;
        bool owned;
        std::optional<bool> showNoAds;  // none: no gameplay settings group
        bool expectShown;
    };
    const Case cases[] = {
        {"offered, not owned", false, true, true},
        {"owned", true, true, false},
        {"not offered", false, false, false},
        {"no gameplay settings", false, std::nullopt, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Ownership and offer are both settled before Make, because this test looks at the
        // decision taken at the start and sends no event to refresh it.
        m_market->owned = test.owned;
        if (test.showNoAds) {
            Offer(*test.showNoAds);
        } else {
            // With the whole group missing the button must stay hidden, so an absent setting
            // counts as no offer.
            m_settings.Document().gameplaySettings = nullptr;
        }
        EXPECT_EQ(Make().GetGameObject().activeSelf(), test.expectShown);
    }
}

TEST_F(NoAdsButtonTest, OfflineAPressShowsTheInformationPopUpAndBuysNothing) {
    NoAdsButton& button = Make();
    // The connection goes after the button has started, so the press itself has to check
    // reachability rather than use an earlier answer.
    GoOnline(false);
    button.OnNoAdsPurchasePress();
    EXPECT_NE(platform::FindObjectOfType<TBCore::UI::PopUpInfo>(), nullptr);
    // Neither a report nor a purchase may come from an offline press, so the press event counts
    // only attempts that reach the market.
    EXPECT_TRUE(m_events.Events().empty());
    EXPECT_TRUE(m_market->pending.empty());
}

// Whatever the purchase answers, the button shows what the market now says.
TEST_F(NoAdsButtonTest, OnlineAPressReportsItselfBuysAndRefreshesOnTheAnswer) {
    NoAdsButton& button = Make();
    button.OnNoAdsPurchasePress();
    // Exactly one event is expected, and it is already there while the purchase is still
    // unanswered.
    EXPECT_EQ(m_events.Names(), std::vector<std::string>{TBAnalytics::Analytics::Events::NO_ADS_PRESSED});
    EXPECT_EQ(TBCore::UI::PopUpBase::NumPopupsActive(), 0);

    m_market->Answer(ProductManager::PurchaseResult::ERROR);
    EXPECT_TRUE(button.GetGameObject().activeSelf());

    button.OnNoAdsPurchasePress();
    // Ownership has to change before the answer, since the refresh asks the market while the
    // callback runs. After the ERROR above it was still false, so the button stayed visible.
    m_market->owned = true;
    m_market->Answer(ProductManager::PurchaseResult::SUCCESS_APP_STORE);
    EXPECT_FALSE(button.GetGameObject().activeSelf());
}

// A purchase restored or completed elsewhere, or a catalogue that arrives,
// makes every button look again; a destroyed one no longer listens.
TEST_F(NoAdsButtonTest, TheMarketsEventsRefreshTheButton) {
    using TBMarket::Events::MarketEvents;
    NoAdsButton& button = Make();
    m_market->owned = true;
    MarketEvents::SendProductPurchasedEvent();
    EXPECT_FALSE(button.GetGameObject().activeSelf());
    // The button is inactive at this point, yet the next event must bring it back. Its
    // subscriptions therefore have to last while it is hidden; dropping them on deactivation would
    // leave it hidden for good.
    m_market->owned = false;
    MarketEvents::SendProductsFetchedEvent();
    EXPECT_TRUE(button.GetGameObject().activeSelf());

    platform::Destroy(button.GetGameObject());
    // The step lets the destruction be carried out, so the event that follows is raised with the
    // button gone.
    m_engine.Step();
    MarketEvents::SendProductsFetchedEvent();
    EXPECT_EQ(platform::FindObjectOfType<NoAdsButton>(), nullptr);
}

TEST_F(NoAdsButtonTest, AnAnswerAfterTheButtonIsGoneIsIgnored) {
    NoAdsButton& button = Make();
    button.OnNoAdsPurchasePress();
    // The market still holds the purchase callback after the button is destroyed, so the callback
    // must find out whether its button exists before touching it.
    platform::Destroy(button.GetGameObject());
    m_engine.Step();
    // Ownership is switched on so that a refresh would have something to change, namely hiding the
    // button. An answer that left the state as it was would be a weaker check.
    m_market->owned = true;
    m_market->Answer(ProductManager::PurchaseResult::SUCCESS);
    EXPECT_EQ(platform::FindObjectOfType<NoAdsButton>(), nullptr);
}

}  // namespace
