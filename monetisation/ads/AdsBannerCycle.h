// The banner cycle of the advert manager: while banners are wanted and
// allowed, the network's banner stays for the settings' count-up, after which
// the cross-promotion banner may take its place; failures are retried after a
// reload wait that doubles up to the settings' cap and returns to its start
// once a network banner loads. The first banner request always waits one
// reload wait. A cross-promotion banner that fails waits for the next reload
// wait too, so one that fails at once is not recreated every frame.
#pragma once

#include <vector>

#include "core/events/Subscription.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Ref.h"

namespace TBAds::Ads {

class AdsBannerCycle {
public:
    // The manager owns this part and outlives it; the count-up runs on it.
    explicit AdsBannerCycle(AdsManager& manager);
    ~AdsBannerCycle();
    AdsBannerCycle(const AdsBannerCycle&) = delete;
    AdsBannerCycle& operator=(const AdsBannerCycle&) = delete;

    // Listens to the six banner notifications.
    void SubscribeToProviderEvents(std::vector<TBCore::Events::Subscription>& into);

    void EnableBannerAds(bool enabled);
    bool AreBannerAdsEnabled() const { return m_bannerAdsEnabled; }
    void LoadBanner();
    void DestroyBanner();
    void SetBannerSize(AdsManager::BannerSize size);
    void SetBannerPosition(AdsManager::BannerPosition position);
    void StartBannerCountDownTimer();
    void StopBannerCountDownTimer();
    void BannerDisplayedSuccess();
    void FailedLoadCrossPromoBanner();
    void FailedLoadBanner();

    // Seconds of the next reload wait.
    float GetAdReloadTime() const { return m_adReloadTime; }

private:
    void OnBannerAdLoaded();
    void OnBannerAdClicked();
    void OnBannerAdScreenPresented();
    void OnBannerAdScreenDismissed();

    void StartReloadWait();
    void OnReloadWaitOver();
    void OnCountUpOver();
    static float ReloadWaitCapSeconds();

    // The reload waits run on the shared routine carrier, which outlives the
    // manager, so they hold it weakly.
    static platform::Routine ReloadWaitRoutine(platform::Ref<AdsManager> manager, AdsBannerCycle* self, float seconds);
    static platform::Routine CountUpRoutine(AdsBannerCycle* self);

    AdsManager& m_manager;
    bool m_bannerAdsEnabled = false;
    bool m_bannerLoadingOrShowing = false;
    bool m_bannerLoaded = false;
    bool m_firstTimeBannerInit = true;
    float m_adReloadTime = AdsManager::AD_RELOAD_WAIT_TIME;
    bool m_forceCheckForCrossPromoCounter = false;
    platform::RoutineHandle m_bannerCountDownTimerRoutine;
    platform::RoutineHandle m_bannerReloadWaitRoutine;
};

}  // namespace TBAds::Ads
