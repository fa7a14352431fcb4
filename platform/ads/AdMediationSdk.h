// The ad-mediation SDK as the game uses it, through its agent object: a user
// id, initialising with the application key and the advert units to prepare,
// interstitials (loaded, load, show for a placement, placement capped),
// rewarded videos (available, placement capped, show for a placement),
// banners (load with a size, a position and an optional placement, destroy),
// the pause state and the consent answer.
//
// The SDK reports every outcome to the listeners added for each unit. A
// report is posted to the main-thread dispatcher and delivered at the start
// of a later frame, through the SDK's event relay (AdMediationEventRelay):
// one must live on a scene object by then, or the report is dropped, as the
// SDK drops messages nobody receives. Listeners are held weakly: a listener
// that is gone is skipped.
//
// The agent is the simulated network (SimulatedAdMediationSdk) unless another
// is set (tests set FakeAdMediationSdk). The application key is a secret of
// the build: no SDK here logs or records it in a log line. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

enum class AdUnit { Interstitial, RewardedVideo, Banner };

// The SDK's own four banner sizes.
enum class BannerSize { Standard, Large, Rectangle, Smart };
// Numbered as the SDK numbers them.
enum class BannerPosition { Top = 1, Bottom = 2 };

struct AdError {
    int code = 0;
    std::string description;
};

struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int32_t rewardAmount = 0;
};

// "interstitial", "rewarded video", "banner"; "standard", "large",
// "rectangle", "smart"; "top", "bottom".
const char* Name(AdUnit unit);
const char* Name(BannerSize size);
const char* Name(BannerPosition position);

class InterstitialListener {
public:
    virtual ~InterstitialListener() = default;
    virtual void OnInterstitialAdReady() = 0;
    virtual void OnInterstitialAdLoadFailed(const AdError& error) = 0;
    virtual void OnInterstitialAdShowSucceeded() = 0;
    virtual void OnInterstitialAdShowFailed(const AdError& error) = 0;
    virtual void OnInterstitialAdClicked() = 0;
    virtual void OnInterstitialAdOpened() = 0;
    virtual void OnInterstitialAdClosed() = 0;
};

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnRewardedVideoAdOpened() = 0;
    virtual void OnRewardedVideoAdClosed() = 0;
    virtual void OnRewardedVideoAvailabilityChanged(bool available) = 0;
    virtual void OnRewardedVideoAdStarted() = 0;
    virtual void OnRewardedVideoAdEnded() = 0;
    virtual void OnRewardedVideoAdRewarded(const AdPlacementInfo& placement) = 0;
    virtual void OnRewardedVideoAdShowFailed(const AdError& error) = 0;
    virtual void OnRewardedVideoAdClicked(const AdPlacementInfo& placement) = 0;
};

class BannerListener {
public:
    virtual ~BannerListener() = default;
    virtual void OnBannerAdLoaded() = 0;
    virtual void OnBannerAdLoadFailed(const AdError& error) = 0;
    virtual void OnBannerAdClicked() = 0;
    virtual void OnBannerAdScreenPresented() = 0;
    virtual void OnBannerAdScreenDismissed() = 0;
    virtual void OnBannerAdLeftApplication() = 0;
};

class AdMediationSdk : public std::enable_shared_from_this<AdMediationSdk> {
public:
    // The no-connection code of a failed rewarded show.
    static constexpr int ERROR_CODE_NO_INTERNET = 520;

    virtual ~AdMediationSdk() = default;

    virtual void SetUserId(const std::string& userId) = 0;
    // Once per call; each call names the units it prepares.
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) = 0;
    // Whether Init ran for this unit.
    virtual bool IsInitialized(AdUnit unit) const = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual void OnApplicationPause(bool isPaused) = 0;

    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(const std::string& placementName) = 0;
    virtual bool IsInterstitialPlacementCapped(const std::string& placementName) = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual bool IsRewardedVideoPlacementCapped(const std::string& placementName) = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position,
                            const std::optional<std::string>& placementName) = 0;
    virtual void DestroyBanner() = 0;

    // Listeners for each unit's reports, held weakly, called in the order added.
    void AddInterstitialListener(std::weak_ptr<InterstitialListener> listener);
    void AddRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener);
    void AddBannerListener(std::weak_ptr<BannerListener> listener);

    // The SDK's agent object, made at the first call unless one was set.
    static std::shared_ptr<AdMediationSdk> Agent();
    // Null puts a new simulated network back at the next Agent().
    static void Set(std::shared_ptr<AdMediationSdk> sdk);

protected:
    // Post one report for the listeners of a unit, as they are at delivery.
    void PostInterstitial(std::function<void(InterstitialListener&)> report);
    void PostRewardedVideo(std::function<void(RewardedVideoListener&)> report);
    void PostBanner(std::function<void(BannerListener&)> report);

private:
    template <class Listener>
    void Post(std::vector<std::weak_ptr<Listener>> AdMediationSdk::*listeners,
              std::function<void(Listener&)> report);

    std::vector<std::weak_ptr<InterstitialListener>> m_interstitialListeners;
    std::vector<std::weak_ptr<RewardedVideoListener>> m_rewardedVideoListeners;
    std::vector<std::weak_ptr<BannerListener>> m_bannerListeners;
};

}  // namespace platform::ads
