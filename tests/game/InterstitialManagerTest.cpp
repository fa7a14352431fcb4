#include "game/results/InterstitialManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/ui/PopUpBase.h"
#include "game/results/PopupClearInterstitial.h"
#include "tests/game/ScreensWorld.h"
#include "tests/game/ScriptedAdverts.h"

namespace {

using screenstest::ScriptedAdverts;

class InterstitialManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto adverts = std::make_unique<ScriptedAdverts>();
        m_adverts = adverts.get();
        RewardAdverts::Install(std::move(adverts));
    }

    void Request(const char* location = "before_results") {
        InterstitialManager::Instance()->TryShowAd(location, [this] { ++m_continued; });
    }

    screenstest::ScreensWorld m_world;
    ScriptedAdverts* m_adverts = nullptr;
    int m_continued = 0;
};

TEST_F(InterstitialManagerTest, AnAdvertNotShownContinuesAtOnceWithNoCover) {
    Request();
    EXPECT_EQ(m_continued, 1);
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_EQ(m_continued, 1);
    EXPECT_EQ(m_adverts->interstitialLocations.at(0), "before_results");
}

TEST_F(InterstitialManagerTest, ASlowAdvertGetsTheCoverAndItsEndClosesItAndContinuesOnce) {
    m_adverts->holdInterstitials = true;
    Request();
    m_world.Engine().StepSeconds(0.4f);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    m_world.Engine().StepSeconds(0.2f);
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_EQ(m_continued, 0);

    m_adverts->heldInterstitials.at(0)();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(m_continued, 1);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
    EXPECT_FALSE(TBCore::UI::PopUpBase::IsTherePopupActive());
}

TEST_F(InterstitialManagerTest, ClosingTheCoverThenTheAdvertsLateCallbackContinuesOnce) {
    m_adverts->holdInterstitials = true;
    Request();
    m_world.Engine().StepSeconds(0.6f);
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    PopupClearInterstitial::ThisPopup()->OnClosePressed();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(m_continued, 1);
    m_adverts->heldInterstitials.at(0)();
    EXPECT_EQ(m_continued, 1);
}

// The facade without an advert manager never calls back: the cover is the
// only way on.
TEST_F(InterstitialManagerTest, WithoutAnAdvertManagerTheCoverIsTheWayOn) {
    RewardAdverts::Install(nullptr);
    Request("after_results");
    m_world.Engine().StepSeconds(0.6f);
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    PopupClearInterstitial::ClosePopUp();
    m_world.Engine().Step();
    EXPECT_EQ(m_continued, 1);
}

TEST_F(InterstitialManagerTest, ASecondRequestDropsTheFirstContinuation) {
    m_adverts->holdInterstitials = true;
    Request();
    int second = 0;
    InterstitialManager::Instance()->TryShowAd("after_results", [&second] { ++second; });
    m_adverts->heldInterstitials.at(0)();
    m_adverts->heldInterstitials.at(1)();
    m_world.Engine().StepSeconds(1.0f);
    EXPECT_EQ(m_continued, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(PopupClearInterstitial::ThisPopup(), nullptr);
}

}  // namespace
