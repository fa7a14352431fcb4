// The one advert service: owns a provider per advert kind (interstitial,
// rewarded video, banner, playable), chosen at start-up from the settings'
// waterfall, and turns the game's requests into provider calls and the
// providers' notifications into callbacks, advert events and analytics.
// Interstitials are admitted by the pacing rules; rewarded videos and banners
// are parts of their own (AdsRewardedVideo, AdsBannerCycle) that the manager
// owns and forwards to.
//
// Every request ends in exactly one callback: an interstitial asked for while
// another is pending is handed back at once, a pending one that never reports
// its end is ended after the settings' time-out, and a rewarded request with
// no provider fails at once.
//
// The operations the facade forwards to are virtual, so tests can put a
// scripted manager in the facade's slot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "core/ui/RewardAdBlocker.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Component.h"

namespace TBCrossPromotion::CrossPromotion {
class CrossPromotionDisplay;
}
namespace TBGDPR::GDPR {
class GDPRManager;
}

namespace TBAds::Ads {

class AdsBannerCycle;
class AdsCheckCanShow;
class AdsProviderBase;
class AdsProviderChecker;
class AdsRewardedVideo;

class AdsManager : public platform::Component, public TBCore::UI::RewardAdBlocker::IDelegate {
public:
    static constexpr const char* kTypeName = "TBAds.Ads.AdsManager";
    static constexpr const char* OBJECT_NAME = "AdsManager";

    enum class VideoResult { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };
    enum class BannerPosition { TOP = 1, BOTTOM = 2 };
    enum class BannerSize { REGULAR = 1, LARGE = 2, RECTANGULAR = 3, SMART = 4 };

    // The scene side of the manager.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // The template of the cover shown while a rewarded video is slow to
        // come, or none.
        virtual std::optional<std::string> GetRewardAdBlocker() const = 0;
    };

    // Seconds a closed rewarded video waits for its reward before it counts
    // as skipped.
    static constexpr float REWARD_FAILED_WAIT = 2.0f;
    // Seconds before the first retry of a failed load, and the first banner wait.
    static constexpr float AD_RELOAD_WAIT_TIME = 5.0f;
    // The rewarded show-failure code that means "no connection".
    static constexpr int ERROR_CODE_NO_INTERNET = 520;

    AdsManager();
    ~AdsManager() override;

    // Start-up, in this order.
    void Initialise(IDelegate* del);
    void SetCrossPromotionDisplay(std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> display);
    void SetGDPRManager(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager);
    void LoadInterstitial();
    void DoOnApplicationPause(bool isPaused);

    // Interstitials.
    virtual bool CanShowIntersitial(const std::string& location);
    virtual void TryToShowInterstitial(const std::string& location, std::function<void()> onFinish);
    bool IsInterstitialReady();

    // Rewarded videos: onFinish gets the outcome of the video once it ends.
    virtual bool CanShowUserRequestedAd(const std::string& location);
    virtual void ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish);
    void RetryRewardVideo() override;
    void KillRewardAdBlocker() override;
    bool CanShowPlayableAd(const std::string& location);
    void ShowPlayableAd(std::function<void(VideoResult)> onFinish, const std::string& location);

    // Banners.
    virtual void EnableBannerAds(bool enabled);
    void LoadBanner();
    void DestroyBanner();
    void SetBannerSize(BannerSize size);
    virtual void SetBannerSizeToRegular();
    virtual void SetBannerSizeToRectangular();
    void SetBannerPosition(BannerPosition position);
    void StartBannerCountDownTimer();
    void StopBannerCountDownTimer();
    void BannerDisplayedSuccess();
    void FailedLoadCrossPromoBanner();
    void FailedLoadBanner();
    bool AreBannerAdsEnabled() const;

    // The free no-ads window, in epoch ms; nothing in the game opens one.
    bool DoesUserHaveFreeAdTime();
    void GiveFreeNoAdsTime(int64_t timeToAdd);
    void SetFreeNoAdsTime(int64_t time) { m_freeNoAdsEndTime = time; }
    int64_t GetFreeNoAdsTime() const { return m_freeNoAdsEndTime; }

    // The no-ads switch.
    void ConfigureAdsEnabled();
    bool GetAdsEnabled() const { return m_adsEnabled; }
    void SetAdsEnabled(bool enabled);
    void OnPurchasedNoAds() { ConfigureAdsEnabled(); }

    // The delayed consent answer, handed to every provider.
    void GRPREvents_CanTrackEvent(bool canTrack);

    // True while an advert is on screen.
    bool GetAdStarted() const { return m_adStarted; }
    void SetAdStarted(bool adStarted) { m_adStarted = adStarted; }
    void OnAdStarted() { m_adStarted = true; }
    void OnAdFinished() { m_adStarted = false; }

    AdsProviderBase* GetInterstitialAdsProvider() const { return m_interstitialAdsProvider; }
    AdsProviderBase* GetRewardsAdsProvider() const { return m_rewardAdsProvider; }
    AdsProviderBase* GetBannerAdsProvider() const { return m_bannerAdsProvider; }
    AdsProviderBase* GetPlayableAdsProvider() const { return m_playableAdsProvider; }
    IDelegate* GetDelegate() const { return m_delegate; }
    TBCrossPromotion::CrossPromotion::CrossPromotionDisplay* GetCrossPromotionDisplay() const {
        return m_crossPromotionCheckCanShow.get();
    }

    // The choice of providers from the waterfall.
    void InitProviders();
    void InterstitialProviderAvailableCallback(const std::string& provider);
    void RewardProviderAvailableCallback(const std::string& provider);
    void BannerProviderAvailableCallback(const std::string& provider);
    void PlayableProviderAvailableCallback(const std::string& provider);
    void ClasifyPlacementProvider(AdsProviderBase*& providerObject, const std::string& providerName);
    void AddProviderAndInit(AdsProviderBase* providerBase);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Runs one raise of an advert event; a subscriber's exception is logged
    // and goes no further, so the raise after it still happens.
    static void RaiseGuarded(const char* eventName, const std::function<void()>& raise);

private:
    void SubscribeToInterstitialEvents();
    void OnInterstitialAdReady();
    void OnInterstitialAdLoadFailed(const std::string& error);
    void OnInterstitialAdShowSucceeded();
    void OnInterstitialAdShowFailed(const std::string& error);
    void OnInterstitialAdClicked();
    void OnInterstitialAdOpened();
    void OnInterstitialAdClosed(const std::string& adUnit);
    void SendInterstitialNotLoadedWhenDue(const std::string& location);
    void CallInterstitialCallback();
    void EndInterstitialOnTimeOut();
    void StartInterstitialReloadWait();
    void OnMarketChanged();

    static platform::Routine InterstitialTimeOutRoutine(platform::Ref<AdsManager> self, float seconds,
                                                        uint64_t showId);
    static platform::Routine InterstitialReloadRoutine(platform::Ref<AdsManager> self, float seconds);

    // One per kind; null while none was chosen. One adapter may serve several kinds.
    AdsProviderBase* m_interstitialAdsProvider = nullptr;
    AdsProviderBase* m_rewardAdsProvider = nullptr;
    AdsProviderBase* m_bannerAdsProvider = nullptr;
    AdsProviderBase* m_playableAdsProvider = nullptr;
    std::vector<AdsProviderBase*> m_allProviders;
    IDelegate* m_delegate = nullptr;
    std::unique_ptr<AdsProviderBase> m_ironsourceProvider;

    std::function<void()> m_interstitialCallback;
    bool m_adStarted = false;
    std::string m_currentInterstitialLocation;
    bool m_adsEnabled = true;
    int64_t m_freeNoAdsEndTime = 0;

    // A network interstitial asked to show and not yet ended; each show has
    // its own id, so the time-out of an earlier one never ends a later one.
    bool m_interstitialShowing = false;
    uint64_t m_interstitialShowId = 0;
    platform::RoutineHandle m_interstitialTimeOutRoutine;
    // One load retry at a time, its wait doubling up to the settings' cap.
    platform::RoutineHandle m_interstitialReloadRoutine;
    float m_interstitialReloadTime = AD_RELOAD_WAIT_TIME;

    std::unique_ptr<AdsCheckCanShow> m_adsCheckCanShow;
    std::unique_ptr<AdsProviderChecker> m_interstitalAdsProviderChecker;
    std::unique_ptr<AdsProviderChecker> m_rewardAdsProviderChecker;
    std::unique_ptr<AdsProviderChecker> m_bannerAdsProviderChecker;
    std::unique_ptr<AdsProviderChecker> m_playableAdsProviderChecker;
    std::unique_ptr<AdsRewardedVideo> m_rewardedVideo;
    std::unique_ptr<AdsBannerCycle> m_bannerCycle;
    std::shared_ptr<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay> m_crossPromotionCheckCanShow;
    std::shared_ptr<TBGDPR::GDPR::GDPRManager> m_gdprManager;

    TBCore::Events::Subscription m_canTrack;
    std::vector<TBCore::Events::Subscription> m_providerSubscriptions;
    std::vector<TBCore::Events::Subscription> m_marketSubscriptions;
};

}  // namespace TBAds::Ads
