// The advert manager's providers and interstitials, over the mediation
// adapter on the scriptable SDK: one adapter chosen through the waterfall for
// every kind and initialised once, unknown names passed over; an admitted
// interstitial shown and handed back once; the faults mended: a request
// while another is pending handed back at once, a pending one that never
// reports ended after the time-out (a late report changes nothing), a
// throwing subscriber of the kind's event not keeping AdShown from the
// others, and load failures retried one chain at a time with a doubling,
// capped wait.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "monetisation/ads/AdsProviderBase.h"
#include "platform/frame/Log.h"
#include "platform/frame/Time.h"
#include "tests/monetisation/AdsWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using adstest::AdsWorld;
using TBAds::Ads::AdsManager;

std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.rfind(start, 0) == 0) found.push_back(call);
    }
    return found;
}

TEST(AdsProviders, OneAdapterServesEveryKindInitialisedOnce) {
    AdsWorld world;
    platform::GameObject& object = platform::GameObject::Create(AdsManager::OBJECT_NAME);
    AdsManager& manager = object.AddComponent<AdsManager>();
    manager.Initialise(&world.Interface());

    ASSERT_NE(manager.GetInterstitialAdsProvider(), nullptr);
    EXPECT_EQ(manager.GetRewardsAdsProvider(), manager.GetInterstitialAdsProvider());
    EXPECT_EQ(manager.GetBannerAdsProvider(), manager.GetInterstitialAdsProvider());
    EXPECT_EQ(manager.GetPlayableAdsProvider(), manager.GetInterstitialAdsProvider());
    EXPECT_EQ(manager.GetInterstitialAdsProvider()->GetProviderName(), "IronSource");
    // Initialised once (the user id), then prepared per kind in order; the
    // playable kind prepares nothing on the network.
    EXPECT_EQ(Matching(world.Sdk().Calls(), "user id").size(), 1u);
    EXPECT_EQ(Matching(world.Sdk().Calls(), "init"),
              (std::vector<std::string>{"init interstitial", "init rewarded video", "init banner"}));
}

struct WaterfallCase {
    const char* name;
    std::vector<std::string> names;
    bool chosen;
};

class AdsWaterfall : public ::testing::TestWithParam<WaterfallCase> {};

TEST_P(AdsWaterfall, ChoosesTheFirstUsableName) {
    AdsWorld world;
    world.Document().adPlacementProviderWaterfall = AdsWorld::Waterfall(GetParam().names);
    AdsManager& manager = world.Start();
    EXPECT_EQ(manager.GetInterstitialAdsProvider() != nullptr, GetParam().chosen);
    EXPECT_EQ(manager.GetRewardsAdsProvider() != nullptr, GetParam().chosen);
    EXPECT_EQ(manager.GetBannerAdsProvider() != nullptr, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Names, AdsWaterfall,
                         ::testing::Values(WaterfallCase{"adapter_first", {"IronSource", "Other"}, true},
                                           WaterfallCase{"unknown_name_passed_over", {"Other", "IronSource"}, true},
                                           WaterfallCase{"only_unknown_names", {"Other", "Another"}, false},
                                           WaterfallCase{"empty_lists", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without providers nothing waits: interstitials hand back at once and
// rewarded requests fail at once.
TEST(AdsProviders, WithoutAWaterfallEveryRequestEndsAtOnce) {
    AdsWorld world;
    world.Document().adPlacementProviderWaterfall = nullptr;
    AdsManager& manager = world.Start();
    int handedBack = 0;
    std::vector<AdsManager::VideoResult> results;
    manager.TryToShowInterstitial(AdsWorld::AFTER, [&] { ++handedBack; });
    manager.ShowUserRequestedAd("results_double", [&](AdsManager::VideoResult result) { results.push_back(result); });
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(results, std::vector<AdsManager::VideoResult>{AdsManager::VideoResult::Failed});
    EXPECT_FALSE(manager.IsInterstitialReady());
    EXPECT_FALSE(manager.GetAdStarted());
}

class AdsInterstitial : public ::testing::Test {
protected:
    AdsInterstitial() {
        m_world.Sdk().SetInterstitialReady(true);
    }

    void Request(const std::string& location = AdsWorld::AFTER) {
        m_manager.TryToShowInterstitial(location, [this] { ++m_handedBack; });
    }
    // The network reports, then a frame delivers them.
    void Report(const std::function<void()>& report) {
        report();
        m_world.Engine().Step();
    }

    AdsWorld m_world;
    AdsManager& m_manager = m_world.Start();
    int m_handedBack = 0;
};

TEST_F(AdsInterstitial, AnAdmittedInterstitialShowsAndHandsBackOnceWhenItCloses) {
    Request();
    EXPECT_EQ(m_world.Sdk().Calls(), std::vector<std::string>{"show interstitial after_results"});
    EXPECT_EQ(m_world.Events().started, 1);
    EXPECT_EQ(m_handedBack, 0);
    Report([&] { m_world.Sdk().SendInterstitialAdOpened(); });
    EXPECT_TRUE(m_manager.GetAdStarted());
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_FALSE(m_manager.GetAdStarted());
    EXPECT_EQ(m_world.InterstitialsWatched(), 1);
    EXPECT_EQ(m_world.Events().interstitialShown, 1);
    EXPECT_EQ(m_world.Events().shown, 1);
    // The next is loaded once this one closed.
    EXPECT_EQ(Matching(m_world.Sdk().Calls(), "load interstitial").size(), 0u);  // still ready: nothing to load
    m_world.Engine().StepSeconds(60.0f);
    EXPECT_EQ(m_handedBack, 1);
}

TEST_F(AdsInterstitial, ARequestWhileOneIsPendingIsHandedBackAtOnce) {
    Request();
    int second = 0;
    m_manager.TryToShowInterstitial(AdsWorld::AFTER, [&] { ++second; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Matching(m_world.Sdk().Calls(), "show interstitial").size(), 1u);
    EXPECT_EQ(m_handedBack, 0);
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(second, 1);
}

// A request made from inside the callback is a new one, judged against the
// moments before this interstitial ended: it shows, and is handed back once
// in its turn, not lost.
TEST_F(AdsInterstitial, ARequestFromInsideTheCallbackIsANewRequest) {
    int inner = 0;
    m_manager.TryToShowInterstitial(AdsWorld::AFTER, [&] {
        ++m_handedBack;
        m_manager.TryToShowInterstitial(AdsWorld::AFTER, [&] { ++inner; });
    });
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(Matching(m_world.Sdk().Calls(), "show interstitial").size(), 2u);
    EXPECT_EQ(inner, 0);
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(inner, 1);
}

TEST_F(AdsInterstitial, APendingInterstitialThatNeverEndsIsEndedAfterTheTimeOut) {
    m_world.Ads().interstitialTimeOut = 3000;
    Request();
    m_world.Engine().StepSeconds(2.9f);
    EXPECT_EQ(m_handedBack, 0);
    m_world.Engine().StepSeconds(0.2f);
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_FALSE(m_manager.GetAdStarted());
    EXPECT_EQ(m_world.Events().failed, 1);

    // Its late report changes nothing.
    Report([&] { m_world.Sdk().SendInterstitialAdOpened(); });
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_FALSE(m_manager.GetAdStarted());
    EXPECT_EQ(m_world.InterstitialsWatched(), 0);
    EXPECT_EQ(m_world.Events().interstitialShown, 0);
}

// The time-out counts real time: a frozen game still gets its flow back.
TEST_F(AdsInterstitial, TheTimeOutRunsWhileTheGameIsFrozen) {
    m_world.Ads().interstitialTimeOut = 1000;
    platform::Time::SetTimeScale(0.0f);
    Request();
    m_world.Engine().StepSeconds(1.2f);
    EXPECT_EQ(m_handedBack, 1);
    platform::Time::SetTimeScale(1.0f);
}

TEST_F(AdsInterstitial, AThrowingSubscriberOfTheKindsEventDoesNotStopAdShown) {
    testsupport::LogCapture log;
    TBCore::Events::Subscription thrower = adstest::AdEvents::InterstitialAdShown.Subscribe(
        [](const std::string&) { throw std::runtime_error("subscriber broke"); });
    Request();
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(m_world.Events().shown, 1);
    EXPECT_TRUE(log.Contains("subscriber broke"));
}

TEST_F(AdsInterstitial, ACallbackThatThrowsIsLoggedAndTheNextRequestWorks) {
    testsupport::LogCapture log;
    m_manager.TryToShowInterstitial(AdsWorld::AFTER, [] { throw std::runtime_error("game broke"); });
    Report([&] { m_world.Sdk().SendInterstitialAdClosed(); });
    EXPECT_TRUE(log.Contains("game broke"));
    m_world.Engine().Step();  // past the moment it ended, which no cooldown admits
    Request();
    EXPECT_EQ(Matching(m_world.Sdk().Calls(), "show interstitial").size(), 2u);
}

TEST_F(AdsInterstitial, APacingRefusalHandsBackAtOnceWithoutAnalytics) {
    m_world.Ads().interstitialLocationSettings->back()->canShow = false;
    Request();
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_TRUE(m_world.Sdk().Calls().empty());
    EXPECT_TRUE(m_world.Analytics().ParametersOf("ad_interstitial_not_loaded").empty());
}

TEST_F(AdsInterstitial, NothingLoadedStartsALoadReportsItAndHandsBackAtOnce) {
    m_world.Sdk().SetInterstitialReady(false);
    Request();
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(m_world.Sdk().Calls(), std::vector<std::string>{"load interstitial"});
    EXPECT_EQ(m_world.Analytics().ParametersOf("ad_interstitial_not_loaded").size(), 1u);
}

TEST_F(AdsInterstitial, TheCrossPromotionSlotIsPreferredAndHoldsNoPendingCallback) {
    m_world.Display().interstitialAvailable = true;
    Request();
    EXPECT_EQ(m_world.Display().calls, std::vector<std::string>{"show interstitial after_results"});
    EXPECT_TRUE(Matching(m_world.Sdk().Calls(), "show interstitial").empty());
    int second = 0;
    m_manager.TryToShowInterstitial(AdsWorld::BEFORE, [&] { ++second; });
    EXPECT_EQ(m_world.Display().calls.size(), 2u);
    ASSERT_EQ(m_world.Display().heldInterstitials.size(), 2u);
    m_world.Display().heldInterstitials.front()();
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AdsInterstitial, AShowFailureHandsBackAndLoadsAgain) {
    Request();
    m_world.Sdk().ClearCalls();
    Report([&] { m_world.Sdk().SendInterstitialAdShowFailed({509, "no fill"}); });
    EXPECT_EQ(m_handedBack, 1);
    EXPECT_EQ(m_world.Events().failed, 1);
    const auto failed = m_world.Analytics().ParametersOf("ad_interstitial_show_failed");
    ASSERT_EQ(failed.size(), 1u);
    // The hub writes spaces in parameter texts as underscores.
    EXPECT_EQ(*failed[0].Find("ads_provider_error")->AsString(), "509_:_no_fill");
}

// Failures while a retry waits join it; each wait doubles, up to the cap.
TEST_F(AdsInterstitial, LoadFailuresRetryOneChainWithADoublingCappedWait) {
    m_world.Ads().adReloadWaitCap = 20000;
    m_world.Sdk().SetInterstitialReady(false);
    std::vector<float> loadsAt;
    float now = 0.0f;
    auto fail = [&] { Report([&] { m_world.Sdk().SendInterstitialAdLoadFailed({509, "no fill"}); }); };
    auto stepUntilLoad = [&] {
        m_world.Sdk().ClearCalls();
        for (int frame = 0; frame < 1000 && m_world.Sdk().Calls().empty(); ++frame) {
            m_world.Engine().Step();
            now += m_world.Engine().FrameTime();
        }
        loadsAt.push_back(now);
        now = 0.0f;
    };
    fail();
    fail();  // joins the first wait
    stepUntilLoad();
    for (int i = 0; i < 3; ++i) {
        fail();
        stepUntilLoad();
    }
    ASSERT_EQ(loadsAt.size(), 4u);
    const float expected[] = {5.0f, 10.0f, 20.0f, 20.0f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(loadsAt[i], expected[i], 0.35f) << "wait " << i;
}

}  // namespace
