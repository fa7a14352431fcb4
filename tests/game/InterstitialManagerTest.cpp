/*
 * Checks that asking for an interstitial hands control back to the caller once, whether the advert
 * is unavailable, quick, slow or closed late. A request passes a location and a continuation to
 * InterstitialManager, and the tests then either fire the scripted manager's held callback or let
 * engine time pass until PopupClearInterstitial appears. The steps before and after 0.5 seconds
 * matter: the cover is absent after 0.4 seconds and present after 0.6. The last two tests replace
 * the scripted manager with none at all, then with a real one that has no providers.
 */
#include "game/results/InterstitialManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/facade/AdsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/ui/PopUpBase.h"
#include "game/results/PopupClearInterstitial.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/objects/GameObject.h"
#include "tests/game/ScreensWorld.h"
#include "tests/game/ScriptedAdverts.h"

namespace {

using screenstest::ScriptedAdsManager;

// Requests go through the facade to a scripted advert manager.
class InterstitialManagerTest : public ::testing::Test {
protected:
    // Counts continuations instead of noting a flag, so a second run of the same continuation
    // shows up as 2.
    void Request(const char* location = "before_results") {
        InterstitialManager::Instance()->TryShowAd(location, [this] { ++m_continued; });
    }

    screenstest::ScreensWorld m_world;
    // Declared after m_world, so the world is built before the scripted manager is installed in
    // it.
    ScriptedAdsManager& m_adverts = ScriptedAdsManager::Install();
    int m_continued = 0;
};

TEST_F(InterstitialManagerTest, AnAdvertNotShownContinuesAtOnceWithNoCover) {
    m_adverts.interstitialUnavailableAt = {"before_results"};
    Request();
    EXPECT_EQ(m_continued, 1);
    // Stepping well past the wait proves that the immediate hand-back also cancelled the cover; a
    // timer left running would open it here.
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_EQ(m_continued, 1);
    EXPECT_EQ(m_adverts.interstitialLocations, std::vector<std::string>{"before_results"});
}

TEST_F(InterstitialManagerTest, AnAdvertThatFinishesWithinTheWaitContinuesOnceWithNoCover) {
    m_adverts.holdInterstitials = true;
    Request("after_results");
    EXPECT_TRUE(TBCore::Brolvane::Ads()->IsAdShowing());
    m_world.Engine().StepSeconds(0.3f);
    // Ends the advert at 0.3 seconds, before the cover is due. The held callback stands for the
    // advert's finish, and the count must rise in this call, without another step.
    m_adverts.heldInterstitials.at(0)();
    EXPECT_EQ(m_continued, 1);
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_FALSE(TBCore::UI::PopUpBase::IsTherePopupActive());
    EXPECT_FALSE(TBCore::Brolvane::Ads()->IsAdShowing());
    EXPECT_EQ(m_continued, 1);
}

TEST_F(InterstitialManagerTest, ASlowAdvertGetsTheCoverAndItsEndClosesItAndContinuesOnce) {
    m_adverts.holdInterstitials = true;
    Request();
    m_world.Engine().StepSeconds(0.4f);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    // Brings the total to 0.6 seconds. With the check at 0.4 this brackets the wait: a shorter or
    // longer delay in the manager fails one of the two.
    m_world.Engine().StepSeconds(0.2f);
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_EQ(m_continued, 0);

    m_adverts.heldInterstitials.at(0)();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(m_continued, 1);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_FALSE(TBCore::UI::PopUpBase::IsTherePopupActive());
}

TEST_F(InterstitialManagerTest, ClosingTheCoverThenTheAdvertsLateCallbackContinuesOnce) {
    m_adverts.holdInterstitials = true;
    Request();
    m_world.Engine().StepSeconds(0.6f);
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    PopupClearInterstitial::ThisPopup()->OnClosePressed();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(m_continued, 1);
    // The advert reports its end after the cover has already continued the flow, so this callback
    // must find nothing left to run.
    m_adverts.heldInterstitials.at(0)();
    EXPECT_EQ(m_continued, 1);
}

TEST_F(InterstitialManagerTest, ASecondRequestDropsTheFirstContinuation) {
    m_adverts.holdInterstitials = true;
    Request();
    int second = 0;
    InterstitialManager::Instance()->TryShowAd("after_results", [&second] { ++second; });
    // The first advert's callback arrives although its request was replaced. It must not run the
    // old continuation, nor use up the second one, which the next callback still has to reach.
    m_adverts.heldInterstitials.at(0)();
    m_adverts.heldInterstitials.at(1)();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(m_continued, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
}

// With no advert manager in the slot no finished callback ever comes: the
// cover is the way on.
TEST(InterstitialWithoutAdverts, TheCoverIsTheWayOn) {
    screenstest::ScreensWorld world;
    int continued = 0;
    InterstitialManager::Instance()->TryShowAd("after_results", [&continued] { ++continued; });
    world.Engine().StepSeconds(0.6f);
    EXPECT_EQ(continued, 0);
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    PopupClearInterstitial::ClosePopUp();
    // The continuation is checked after a step, since closing the cover is given a frame to take
    // effect.
    world.Engine().Step();
    EXPECT_EQ(continued, 1);
}

// A manager that no provider serves hands the request back at once: the flow
// goes on, and no cover opens.
TEST(InterstitialWithoutAdverts, AManagerWithoutProvidersHandsBackAtOnce) {
    screenstest::ScreensWorld world;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<TBAds::Ads::AdsManager>();
    TBCore::Brolvane::InitialiseAdsBrolvane(platform::Ref<TBAds::Ads::AdsManager>(manager));
    int continued = 0;
    InterstitialManager::Instance()->TryShowAd("after_results", [&continued] { ++continued; });
    // Checked before any engine step: the hand-back happens inside TryShowAd itself.
    EXPECT_EQ(continued, 1);
    world.Engine().StepSeconds(0.6f);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
}

}  // namespace
