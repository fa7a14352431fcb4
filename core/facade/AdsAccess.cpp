/*
 * Passes advert requests to one AdsManager held by a Ref, testing the Ref afresh in each method
 * because the component can be destroyed between calls. Queries then answer false and commands
 * return having done nothing, so callers need no check of the manager themselves.
 */
#include "core/facade/AdsAccess.h"

#include <utility>

#include "core/facade/AssignIfEmpty.h"

namespace TBCore {

Brolvane::AdsAccess::AdsAccess(platform::Ref<TBAds::Ads::AdsManager> adsManager) {
    // The field has just been default-constructed, so the argument is stored; nothing assigns it
    // later, so an empty Ref leaves this object without a manager for good.
    FacadeDetail::AssignIfEmpty(m_adsManager, std::move(adsManager));
}

bool Brolvane::AdsAccess::CanShowInterstitialAd(const std::string& location) const {
    if (!m_adsManager) return false;
    return m_adsManager->CanShowIntersitial(location);
}

void Brolvane::AdsAccess::ShowInterstitialAd(const std::string& location, std::function<void()> interstitalFinished) {
    if (!m_adsManager) return;
    m_adsManager->TryToShowInterstitial(location, std::move(interstitalFinished));
}

bool Brolvane::AdsAccess::CanShowRewardAd(const std::string& location) const {
    if (!m_adsManager) return false;
    return m_adsManager->CanShowUserRequestedAd(location);
}

void Brolvane::AdsAccess::ShowRewardAd(const std::string& location,
                                       std::function<void(VideoResult)> rewardAdFinished) {
    if (!m_adsManager) return;
    m_adsManager->ShowUserRequestedAd(location, std::move(rewardAdFinished));
}

void Brolvane::AdsAccess::SetBannerAdsEnabled(bool enabled) {
    if (!m_adsManager) return;
    m_adsManager->EnableBannerAds(enabled);
}

void Brolvane::AdsAccess::SetBannerSizeToRegular() {
    if (!m_adsManager) return;
    m_adsManager->SetBannerSizeToRegular();
}

void Brolvane::AdsAccess::SetBannerSizeToRectangular() {
    if (!m_adsManager) return;
    m_adsManager->SetBannerSizeToRectangular();
}

bool Brolvane::AdsAccess::IsAdShowing() const {
    if (!m_adsManager) return false;
    // False can also mean that the manager is gone.
    return m_adsManager->GetAdStarted();
}

}  // namespace TBCore
