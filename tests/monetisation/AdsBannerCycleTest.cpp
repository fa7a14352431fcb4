// The banner cycle over the adapter and the scriptable SDK, with a scripted
// cross-promotion display: the first wait, the count-up handing the slot to
// the cross-promotion banner, the doubling reload wait with its cap, one
// wait chain however many calls come during the first wait, a failing
// cross-promotion banner held to one try per wait, and removing the banner
// removes the cross-promotion one even without a network banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/market/MarketEvents.h"
#include "tests/monetisation/AdsWorld.h"

namespace {

using adstest::AdsWorld;
using TBAds::Ads::AdsManager;

constexpr const char* LOAD = "load banner standard bottom REGULAR";

int Count(const std::vector<std::string>& calls, const std::string& call) {
    int count = 0;
    for (const std::string& c : calls) count += c == call ? 1 : 0;
    return count;
}

class AdsBanner : public ::testing::Test {
protected:
    // Seconds until the network is next asked for a banner.
    float SecondsUntilLoad(float most = 200.0f) {
        m_world.Sdk().ClearCalls();
        float waited = 0.0f;
        while (waited < most && Count(m_world.Sdk().Calls(), LOAD) == 0) {
            m_world.Engine().Step();
            waited += m_world.Engine().FrameTime();
        }
        return waited;
    }
    void Report(const std::function<void()>& report) {
        report();
        m_world.Engine().Step();
    }

    AdsWorld m_world;
    AdsManager& m_manager = m_world.Start();
};

TEST_F(AdsBanner, TheFirstRequestWaitsFiveSecondsThenLoads) {
    m_manager.EnableBannerAds(true);
    EXPECT_NEAR(SecondsUntilLoad(), 5.0f, 0.15f);
    EXPECT_TRUE(m_manager.AreBannerAdsEnabled());
}

// Two market notifications and the start screen's switch during the first
// wait: one wait runs, one banner is asked for, and the next wait is 10 s.
TEST_F(AdsBanner, CallsDuringTheFirstWaitRunOneChain) {
    TBMarket::Events::MarketEvents::SendProductsFetchedEvent();
    TBMarket::Events::MarketEvents::SendInventoryFetchedEvent();
    m_manager.EnableBannerAds(true);
    m_world.Engine().StepSeconds(6.0f);
    m_world.Sdk().ClearCalls();
    Report([&] { m_world.Sdk().SendBannerAdLoadFailed({606, "no fill"}); });
    EXPECT_NEAR(SecondsUntilLoad(), 10.0f, 0.25f);
}

struct ReloadCase {
    const char* name;
    int64_t cap;
    std::vector<float> waits;
};

class AdsBannerReload : public AdsBanner, public ::testing::WithParamInterface<ReloadCase> {};

// After a load the wait is back at 5 s; each failure doubles it, up to the cap.
TEST_P(AdsBannerReload, FailuresWaitLongerEachTimeUpToTheCap) {
    m_world.Ads().adReloadWaitCap = GetParam().cap;
    m_manager.EnableBannerAds(true);
    SecondsUntilLoad();
    Report([&] { m_world.Sdk().SendBannerAdLoaded(); });
    for (float expected : GetParam().waits) {
        Report([&] { m_world.Sdk().SendBannerAdLoadFailed({606, "no fill"}); });
        EXPECT_NEAR(SecondsUntilLoad(), expected, 0.25f);
    }
}

INSTANTIATE_TEST_SUITE_P(Caps, AdsBannerReload,
                         ::testing::Values(ReloadCase{"doubling", 80000, {5.0f, 10.0f, 20.0f, 40.0f}},
                                           ReloadCase{"capped_at_20_s", 20000, {5.0f, 10.0f, 20.0f, 20.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsBanner, AFailureWhileAWaitRunsReplacesThatWait) {
    m_manager.EnableBannerAds(true);
    SecondsUntilLoad();
    Report([&] { m_world.Sdk().SendBannerAdLoaded(); });
    Report([&] { m_world.Sdk().SendBannerAdLoadFailed({606, "no fill"}); });
    m_world.Engine().StepSeconds(3.0f);
    Report([&] { m_world.Sdk().SendBannerAdLoadFailed({606, "no fill"}); });
    // A new 5 s wait from the second failure: the first never ended, so the
    // wait has not doubled yet.
    EXPECT_NEAR(SecondsUntilLoad(), 5.0f, 0.25f);
}

struct CountUpCase {
    const char* name;
    int64_t countUp;
    bool crossPromotion;
    int crossPromotionBannersIn40s;
};

class AdsBannerCountUp : public AdsBanner, public ::testing::WithParamInterface<CountUpCase> {};

TEST_P(AdsBannerCountUp, TheNetworkBannerGivesWayAfterTheCountUp) {
    m_world.Ads().bannerCountUpTime = GetParam().countUp;
    m_manager.EnableBannerAds(true);
    SecondsUntilLoad();
    Report([&] { m_world.Sdk().SendBannerAdLoaded(); });
    m_world.Display().bannerAvailable = GetParam().crossPromotion;
    m_world.Engine().StepSeconds(29.5f);
    EXPECT_EQ(m_world.Display().bannersShown, 0);
    m_world.Engine().StepSeconds(10.5f);
    EXPECT_EQ(m_world.Display().bannersShown, GetParam().crossPromotionBannersIn40s);
    if (GetParam().crossPromotionBannersIn40s > 0) {
        EXPECT_EQ(Count(m_world.Sdk().Calls(), "destroy banner"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CountUps, AdsBannerCountUp,
    ::testing::Values(CountUpCase{"after_30_s_the_cross_promotion_takes_over", 30000, true, 1},
                      CountUpCase{"without_cross_promotion_the_network_banner_stays", 30000, false, 0},
                      CountUpCase{"a_count_up_of_0_never_replaces_it", 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsBanner, ABannerLoadedWhileSwitchedOffIsDestroyedAtOnce) {
    m_manager.EnableBannerAds(true);
    SecondsUntilLoad();
    m_manager.EnableBannerAds(false);
    m_world.Sdk().ClearCalls();
    Report([&] { m_world.Sdk().SendBannerAdLoaded(); });
    EXPECT_EQ(Count(m_world.Sdk().Calls(), "destroy banner"), 1);
}

// One that fails inside its show call is tried again only after the next
// reload wait, never in the same frame.
TEST_F(AdsBanner, AFailingCrossPromotionBannerIsTriedOncePerReloadWait) {
    m_world.Display().bannerAvailable = true;
    m_world.Display().bannerFailsAtOnce = true;
    m_manager.EnableBannerAds(true);
    m_world.Engine().StepSeconds(5.2f);
    EXPECT_EQ(m_world.Display().bannersShown, 1);
    m_world.Engine().StepSeconds(10.0f);  // the 10 s wait
    EXPECT_EQ(m_world.Display().bannersShown, 2);
    m_world.Engine().StepSeconds(19.5f);  // the 20 s wait is not over
    EXPECT_EQ(m_world.Display().bannersShown, 2);
}

TEST_F(AdsBanner, RemovingTheBannerWithoutANetworkRemovesTheCrossPromotionBanner) {
    m_world.Document().adPlacementProviderWaterfall->banner = std::vector<std::optional<std::string>>{};
    AdsWorld* world = &m_world;
    // A manager of its own, made after the banner list emptied.
    platform::GameObject& object = platform::GameObject::Create("Second");
    AdsManager& manager = object.AddComponent<AdsManager>();
    manager.Initialise(&world->Interface());
    manager.SetCrossPromotionDisplay(std::shared_ptr<adstest::ScriptedDisplay>(&world->Display(), [](auto*) {}));
    ASSERT_EQ(manager.GetBannerAdsProvider(), nullptr);
    m_world.Display().bannerAvailable = true;
    manager.EnableBannerAds(true);
    m_world.Engine().StepSeconds(5.2f);
    ASSERT_EQ(m_world.Display().bannersShown, 1);
    m_world.Display().calls.clear();
    manager.SetAdsEnabled(false);
    EXPECT_EQ(m_world.Display().calls, std::vector<std::string>{"destroy banner"});
}

}  // namespace
