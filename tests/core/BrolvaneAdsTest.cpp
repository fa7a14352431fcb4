/*
 * Follows advert requests from AdsAccess through to an AdsManager that is recording, without
 * providers, reporting an advert on screen, or destroyed. The manager is a component, so the
 * access object holds a platform::Ref, and each test creates a TestEngine before any game object.
 * Together the tests fix when a caller's callback runs: when the manager ends the advert, at once
 * if no provider serves it, and never once the manager is gone. The last test covers the helper
 * that refills such a reference after its component has been destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/facade/AdsAccess.h"
#include "core/facade/AssignIfEmpty.h"
#include "core/facade/Brolvane.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "tests/support/TestEngine.h"

namespace {

using TBAds::Ads::AdsManager;
using TBCore::Brolvane;
using VideoResult = AdsManager::VideoResult;

// Answers yes only at "ready" and records every call it gets.
class RecordingAdsManager : public AdsManager {
public:
    // One line per call, in order of arrival, so that a single comparison checks the targets, the
    // arguments, the order and the absence of extra calls.
    std::vector<std::string> calls;
    // Kept instead of being run, which lets the test choose the moment the advert ends. A second
    // request would replace the first callback.
    std::function<void()> interstitialFinished;
    std::function<void(VideoResult)> rewardFinished;

    // The answer depends on the location, so the test can tell that the access object passes on
    // both true and false instead of a fixed value.
    bool CanShowIntersitial(const std::string& location) override {
        calls.push_back("CanShowIntersitial " + location);
        return location == "ready";
    }
    void TryToShowInterstitial(const std::string& location, std::function<void()> onFinish) override {
        calls.push_back("TryToShowInterstitial " + location);
        interstitialFinished = std::move(onFinish);
    }
    bool CanShowUserRequestedAd(const std::string& location) override {
        calls.push_back("CanShowUserRequestedAd " + location);
        return location == "ready";
    }
    void ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish) override {
        calls.push_back("ShowUserRequestedAd " + location);
        rewardFinished = std::move(onFinish);
    }
    void EnableBannerAds(bool enabled) override { calls.push_back(enabled ? "EnableBannerAds on" : "EnableBannerAds off"); }
    void SetBannerSizeToRegular() override { calls.push_back("SetBannerSizeToRegular"); }
    void SetBannerSizeToRectangular() override { calls.push_back("SetBannerSizeToRectangular"); }
};

TEST(BrolvaneAds, EachOperationReachesTheManagerWithItsArgumentsAndAnswers) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<RecordingAdsManager>();
    // The reference is typed on the base class, so the calls reach the recorder only through
    // virtual overrides.
    Brolvane::AdsAccess ads{platform::Ref<AdsManager>(manager)};

    EXPECT_TRUE(ads.CanShowInterstitialAd("ready"));
    EXPECT_FALSE(ads.CanShowInterstitialAd("capped"));
    EXPECT_TRUE(ads.CanShowRewardAd("ready"));
    EXPECT_FALSE(ads.CanShowRewardAd("capped"));
    int interstitialsEnded = 0;
    std::vector<VideoResult> results;
    // Uses a location other than "ready", for which the recorder would answer no. The request
    // still arrives, and with no CanShow entry before it: the access object leaves that question
    // to its caller.
    ads.ShowInterstitialAd("after_results", [&] { ++interstitialsEnded; });
    ads.ShowRewardAd("double", [&](VideoResult result) { results.push_back(result); });
    ads.SetBannerAdsEnabled(true);
    ads.SetBannerAdsEnabled(false);
    ads.SetBannerSizeToRegular();
    ads.SetBannerSizeToRectangular();

    const std::vector<std::string> expected = {
        "CanShowIntersitial ready", "CanShowIntersitial capped", "CanShowUserRequestedAd ready",
        "CanShowUserRequestedAd capped", "TryToShowInterstitial after_results", "ShowUserRequestedAd double",
        "EnableBannerAds on", "EnableBannerAds off", "SetBannerSizeToRegular", "SetBannerSizeToRectangular",
    };
    EXPECT_EQ(manager.calls, expected);
    // The callbacks are the caller's own, called only when the manager ends the advert.
    EXPECT_EQ(interstitialsEnded, 0);
    EXPECT_TRUE(results.empty());
    // Stops the test if either callback was not handed on, since calling an empty std::function
    // throws.
    ASSERT_TRUE(manager.interstitialFinished && manager.rewardFinished);
    manager.interstitialFinished();
    // Ends with Skipped to show that the manager's own result reaches the caller unchanged.
    manager.rewardFinished(VideoResult::Skipped);
    EXPECT_EQ(interstitialsEnded, 1);
    EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Skipped});
}

// A manager that no provider serves shows nothing, and ends each request at
// once: the interstitial hands back, the rewarded video fails.
TEST(BrolvaneAds, AManagerWithoutProvidersCannotShowAndEndsEveryRequestAtOnce) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    Brolvane::AdsAccess ads{platform::Ref<AdsManager>(manager)};

    int callbacks = 0;
    std::vector<VideoResult> results;
    ads.ShowInterstitialAd("before_results", [&] { ++callbacks; });
    ads.ShowRewardAd("double", [&](VideoResult result) { results.push_back(result); });
    ads.SetBannerAdsEnabled(true);
    ads.SetBannerSizeToRectangular();
    EXPECT_FALSE(ads.CanShowInterstitialAd("before_results"));
    EXPECT_FALSE(ads.CanShowRewardAd("double"));
    EXPECT_FALSE(ads.IsAdShowing());
    // The callback has already run by the time the show call returns, so a caller must be ready
    // for it to arrive inside its own request.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Failed});
}

TEST(BrolvaneAds, LiveManagerReportsWhetherAnAdvertIsOnScreen) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    Brolvane::AdsAccess ads{platform::Ref<AdsManager>(manager)};

    EXPECT_FALSE(ads.IsAdShowing());
    // Changes the manager after the access object was made. The new answer shows that the state is
    // read on each query, not copied at construction.
    manager.SetAdStarted(true);
    EXPECT_TRUE(ads.IsAdShowing());
}

TEST(BrolvaneAds, DestroyedManagerCannotShowAndNeverCallsBack) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    // Set before the manager is destroyed, so that the false from IsAdShowing below cannot come
    // from a flag that was never raised.
    manager.SetAdStarted(true);
    Brolvane::InitialiseAdsBrolvane(platform::Ref<AdsManager>(manager));
    platform::Destroy(manager.GetGameObject());
    // The reference is read only after an engine step has followed Destroy, so the destruction has
    // been carried out by then.
    engine.Step();

    Brolvane::AdsAccess* ads = Brolvane::Ads();
    // The published access object outlives its manager. Callers still get a valid pointer and need
    // no check of their own for a destroyed service.
    ASSERT_NE(ads, nullptr);
    int callbacks = 0;
    ads->ShowInterstitialAd("before_results", [&] { ++callbacks; });
    ads->ShowRewardAd("double", [&](AdsManager::VideoResult) { ++callbacks; });
    EXPECT_FALSE(ads->CanShowInterstitialAd("before_results"));
    EXPECT_FALSE(ads->CanShowRewardAd("double"));
    EXPECT_FALSE(ads->IsAdShowing());
    EXPECT_EQ(callbacks, 0);
}

TEST(BrolvaneAds, ComponentFieldTakesANewServiceOnceItsOwnIsDestroyed) {
    testsupport::TestEngine engine;
    auto& first = platform::GameObject::Create("First").AddComponent<AdsManager>();
    auto& second = platform::GameObject::Create("Second").AddComponent<AdsManager>();
    platform::Ref<AdsManager> field(first);

    // The field still refers to a live component, so the offer of the second one is ignored.
    TBCore::FacadeDetail::AssignIfEmpty(field, platform::Ref<AdsManager>(second));
    EXPECT_EQ(field.Get(), &first);

    platform::Destroy(first.GetGameObject());
    engine.Step();
    // The same call now succeeds, because a reference to a destroyed component counts as empty
    // although it was once assigned.
    TBCore::FacadeDetail::AssignIfEmpty(field, platform::Ref<AdsManager>(second));
    EXPECT_EQ(field.Get(), &second);
}

}  // namespace
