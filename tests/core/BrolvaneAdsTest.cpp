#include <gtest/gtest.h>

#include "core/facade/AdsAccess.h"
#include "core/facade/AssignIfEmpty.h"
#include "core/facade/Brolvane.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "tests/support/TestEngine.h"

namespace {

using TBAds::Ads::AdsManager;
using TBCore::Brolvane;

TEST(BrolvaneAds, LiveManagerReportsWhetherAnAdvertIsOnScreen) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    Brolvane::AdsAccess ads{platform::Ref<AdsManager>(manager)};

    EXPECT_FALSE(ads.IsAdShowing());
    manager.SetAdStarted(true);
    EXPECT_TRUE(ads.IsAdShowing());
}

TEST(BrolvaneAds, DestroyedManagerCannotShowAndNeverCallsBack) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create("AdsManager").AddComponent<AdsManager>();
    manager.SetAdStarted(true);
    Brolvane::InitialiseAdsBrolvane(platform::Ref<AdsManager>(manager));
    platform::Destroy(manager.GetGameObject());
    engine.Step();

    Brolvane::AdsAccess* ads = Brolvane::Ads();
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

    TBCore::FacadeDetail::AssignIfEmpty(field, platform::Ref<AdsManager>(second));
    EXPECT_EQ(field.Get(), &first);

    platform::Destroy(first.GetGameObject());
    engine.Step();
    TBCore::FacadeDetail::AssignIfEmpty(field, platform::Ref<AdsManager>(second));
    EXPECT_EQ(field.Get(), &second);
}

}  // namespace
