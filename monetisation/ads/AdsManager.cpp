#include "monetisation/ads/AdsManager.h"

namespace TBAds::Ads {

bool AdsManager::CanShowIntersitial(const std::string& /*location*/) { return false; }

void AdsManager::TryToShowInterstitial(const std::string& /*location*/, std::function<void()> /*onFinish*/) {}

bool AdsManager::CanShowUserRequestedAd(const std::string& /*location*/) { return false; }

void AdsManager::ShowUserRequestedAd(const std::string& /*location*/,
                                     std::function<void(VideoResult)> /*onFinish*/) {}

void AdsManager::EnableBannerAds(bool /*enabled*/) {}

void AdsManager::SetBannerSizeToRegular() {}

void AdsManager::SetBannerSizeToRectangular() {}

}  // namespace TBAds::Ads
