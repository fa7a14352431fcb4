// What the advert manager asks of an advert network: prepare each advert
// kind, load, show and ask after interstitials, rewarded and playable videos
// and banners, and pass on pause and consent. The base answers make a
// provider that overrides only some kinds look always ready and never capped
// for the others. Networks report back on the static events below, shared by
// every provider; each raiser calls the subscribers when there are any.
#pragma once

#include <string>

#include "core/events/Event.h"
#include "monetisation/ads/AdPlacement.h"
#include "monetisation/ads/AdsManager.h"

namespace platform {
// A forward declaration is enough because this header only passes the object by pointer; code that
// uses it must include its full header.
class GameObject;
}

namespace TBAds::Ads {

// A concrete provider must define the four Deal methods and GetProviderName; everything else has a
// default body. Overriding a query such as IsRewardedVideoAvailable without its show method, or
// the reverse, leaves the two telling different stories.
class AdsProviderBase {
public:
    // Virtual, so deleting a provider through a base pointer also runs the derived destructor and
    // frees what the provider holds.
    virtual ~AdsProviderBase() = default;

    // Each Deal method prepares one advert kind. A provider without that kind still has to define
    // it, and an empty body will do, as AdsProviderIronSource shows for playable adverts.
    virtual void DealInterstial() = 0;
    virtual void DealRewards() = 0;
    virtual void DealBanners() = 0;
    virtual void DealPlayable() = 0;
    // Receives the manager's scene object.
    virtual void Init(platform::GameObject* parentObject);
    virtual void OnManagerEnabled();
    virtual void OnManagerDisabled();
    // AdsProviderIronSource returns the same constant that AdsProviderChecker compares names with.
    virtual std::string GetProviderName() const = 0;
    virtual void LoadInterstitial();
    virtual bool IsInterstitialReady();
    // Returns nothing, so the outcome can be learned only from the events. A provider may also
    // load instead of show when nothing is ready.
    virtual void ShowInterstitial(const std::string& location);
    virtual bool IsInterstitialPlacementCapped(const std::string& location);
    // The location is a placement name. AdsProviderIronSource accepts an empty one and then skips
    // the capping check.
    virtual bool IsRewardedVideoAvailable(const std::string& location);
    virtual void ShowRewardedVideo(const std::string& location);
    virtual bool IsPlayableVideoAvailable(const std::string& location);
    virtual void ShowPlayableVideo(const std::string& location);
    virtual void OnAppPause(bool isPaused);
    virtual void LoadBanner();
    // Set position and size before LoadBanner: AdsProviderIronSource only stores them, and they
    // take effect at the next load.
    virtual void SetBannerPosition(AdsManager::BannerPosition pos);
    virtual void SetBannerSize(AdsManager::BannerSize size);
    virtual void DestroyBanner();
    virtual void SetConsent(bool consented);

    // These are references, so each is bound once and cannot be pointed at another event later.
    // Being static, they outlast any provider, and a subscription stays when the provider is
    // replaced. No payload says which provider sent the report.
    static TBCore::Events::Event<>& OnInterstitialAdReadyEvent;
    static TBCore::Events::Event<const std::string&>& OnInterstitialAdLoadFailedEvent;
    static TBCore::Events::Event<>& OnInterstitialAdShowSucceededEvent;
    static TBCore::Events::Event<const std::string&>& OnInterstitialAdShowFailedEvent;
    static TBCore::Events::Event<>& OnInterstitialAdClickedEvent;
    static TBCore::Events::Event<>& OnInterstitialAdOpenedEvent;
    static TBCore::Events::Event<const std::string&>& OnInterstitialAdClosedEvent;
    static TBCore::Events::Event<>& OnBannerAdLoadedEvent;
    static TBCore::Events::Event<const std::string&>& OnBannerAdLoadFailedEvent;
    static TBCore::Events::Event<>& OnBannerAdClickedEvent;
    static TBCore::Events::Event<>& OnBannerAdScreenPresentedEvent;
    static TBCore::Events::Event<>& OnBannerAdScreenDismissedEvent;
    static TBCore::Events::Event<>& OnBannerAdLeftApplicationEvent;
    static TBCore::Events::Event<>& OnRewardedVideoAdOpenedEvent;
    static TBCore::Events::Event<const AdPlacement&>& OnRewardedVideoAdRewardedEvent;
    static TBCore::Events::Event<bool>& OnRewardedVideoAvailabilityChangedEvent;
    static TBCore::Events::Event<>& OnRewardedVideoAdClosedEvent;
    static TBCore::Events::Event<>& OnRewardedVideoAdStartedEvent;
    static TBCore::Events::Event<>& OnRewardedVideoAdEndedEvent;
    // Carries the network's error code and its description, in that order.
    static TBCore::Events::Event<int, const std::string&>& OnRewardedVideoAdShowFailedEvent;
    static TBCore::Events::Event<const AdPlacement&>& OnRewardedVideoAdClickedEvent;
    static TBCore::Events::Event<>& OnRewardedVideoAdSkippedEvent;
    static TBCore::Events::Event<>& OnPlayableVideoAdStartedEvent;
    static TBCore::Events::Event<>& OnPlayableVideoAdClosedEvent;
    static TBCore::Events::Event<const AdPlacement&>& OnPlayableVideoAdRewardedEvent;
    static TBCore::Events::Event<const AdPlacement&>& OnPlayableVideoAdClickedEvent;
    static TBCore::Events::Event<int, const std::string&>& OnPlayableVideoAdShowFailedEvent;

    // The raisers are public so that a separate listener object can call them on the provider, as
    // the relay in AdsProviderIronSource does. They are not virtual: a provider cannot change how
    // a report is raised, only when.
    void OnInterstitialAdReady();
    void OnInterstitialAdLoadFailed(const std::string& error);
    void OnInterstitialAdShowSucceeded();
    void OnInterstitialAdShowFailed(const std::string& error);
    void OnInterstitialAdClicked();
    void OnInterstitialAdOpened();
    void OnInterstitialAdClosed(const std::string& adUnit);
    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed(const std::string& error);
    void OnBannerAdClicked();
    void OnBannerAdScreenPresented();
    void OnBannerAdScreenDismissed();
    void OnBannerAdLeftApplication();
    void OnRewardedVideoAdOpened();
    void OnRewardedVideoAdRewarded(const AdPlacement& placement);
    void OnRewardedVideoAvailabilityChanged(bool available);
    void OnRewardedVideoAdClosed();
    void OnRewardedVideoAdStarted();
    void OnRewardedVideoAdEnded();
    void OnRewardedVideoAdShowFailed(int errorCode, const std::string& error);
    void OnRewardedVideoAdClicked(const AdPlacement& placement);
    void OnRewardedVideoAdSkipped();
    void OnPlayableVideoAdStarted();
    void OnPlayableVideoAdClosed();
    void OnPlayableVideoAdRewarded(const AdPlacement& placement);
    void OnPlayableVideoAdClicked(const AdPlacement& placement);
    void OnPlayableVideoAdShowFailed(int errorCode, const std::string& error);
};

}  // namespace TBAds::Ads
