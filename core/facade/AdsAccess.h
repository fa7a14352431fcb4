// Interstitial, rewarded and banner adverts, each operation forwarded to the
// advert manager. While the manager is missing or destroyed nothing can show
// and no callback is ever called.
#pragma once

#include <functional>
#include <string>

#include "core/facade/Brolvane.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/objects/Ref.h"

namespace TBCore {

class Brolvane::AdsAccess {
public:
    using VideoResult = TBAds::Ads::AdsManager::VideoResult;

    explicit AdsAccess(platform::Ref<TBAds::Ads::AdsManager> adsManager);

    bool CanShowInterstitialAd(const std::string& location) const;
    void ShowInterstitialAd(const std::string& location, std::function<void()> interstitalFinished);
    bool CanShowRewardAd(const std::string& location) const;
    void ShowRewardAd(const std::string& location, std::function<void(VideoResult)> rewardAdFinished);
    void SetBannerAdsEnabled(bool enabled);
    void SetBannerSizeToRegular();
    void SetBannerSizeToRectangular();
    bool IsAdShowing() const;

private:
    platform::Ref<TBAds::Ads::AdsManager> m_adsManager;
};

}  // namespace TBCore
