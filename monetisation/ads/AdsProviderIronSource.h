// The advert provider over the ad-mediation SDK: each contract operation
// becomes one or two SDK calls and each SDK report one raise of the
// contract's events. It serves interstitials, rewarded videos and banners and
// prepares nothing for playable adverts. The SDK is initialised once per
// prepared kind with the application key from the build's configuration
// (AdsSdkConfig), which is never logged, and always after it was told a
// consent answer: none given yet counts as no consent. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "monetisation/ads/AdsProviderBase.h"
#include "platform/ads/AdMediationSdk.h"

namespace TBAds::Ads {

class AdsProviderIronSource final : public AdsProviderBase {
public:
    static constexpr const char* kTypeName = "TBAds.Ads.AdsProviderIronSource";
    static constexpr const char* PROVIDER_NAME = "IronSource";
    // The placement names of the two sizes that carry one.
    static constexpr const char* REGULAR_PLACEMENT = "REGULAR";
    static constexpr const char* RECTANGULAR_PLACEMENT = "RECTANGULAR";

    // Works on the SDK agent of the moment it is made.
    AdsProviderIronSource();
    ~AdsProviderIronSource() override;
    AdsProviderIronSource(const AdsProviderIronSource&) = delete;
    AdsProviderIronSource& operator=(const AdsProviderIronSource&) = delete;

    // Always usable; answers within the call.
    static void CanUseProvider(const std::function<void(bool)>& canUseCallback);

    void DealInterstial() override;
    void DealRewards() override;
    void DealBanners() override;
    void DealPlayable() override;
    void Init(platform::GameObject* parentObject) override;
    void OnManagerDisabled() override;
    std::string GetProviderName() const override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& location) override;
    bool IsInterstitialPlacementCapped(const std::string& location) override;
    bool IsRewardedVideoAvailable(const std::string& location) override;
    void ShowRewardedVideo(const std::string& location) override;
    void OnAppPause(bool isPaused) override;
    void LoadBanner() override;
    void SetBannerPosition(AdsManager::BannerPosition pos) override;
    void SetBannerSize(AdsManager::BannerSize size) override;
    void DestroyBanner() override;
    void SetConsent(bool consented) override;

    void InitAdUnit(platform::ads::AdUnit adUnit);

    platform::ads::BannerSize GetBannerSize() const { return m_bannerSize; }
    platform::ads::BannerPosition GetBannerPosition() const { return m_bannerPosition; }

private:
    class Relays;

    std::shared_ptr<platform::ads::AdMediationSdk> m_sdk;
    // The SDK's reports, turned into the contract's events; lives with the adapter.
    std::shared_ptr<Relays> m_relays;
    platform::ads::BannerSize m_bannerSize = platform::ads::BannerSize::Standard;
    platform::ads::BannerPosition m_bannerPosition = platform::ads::BannerPosition::Bottom;
    // The last consent answer given; false until one is.
    bool m_consented = false;
    bool m_consentTold = false;
};

}  // namespace TBAds::Ads
