// A scriptable ad-mediation SDK for tests. It writes down every call as one
// line of text, answers ready, capped and available as the test sets them,
// and sends whatever report the test asks for, when it asks: reports go
// through the main-thread dispatcher like the real SDK's, so they arrive at
// the next frame, in any order and after any delay the test chooses.
//
//     auto sdk = std::make_shared<platform::ads::FakeAdMediationSdk>();
//     platform::ads::AdMediationSdk::Set(sdk);
//     sdk->SetRewardedVideoAvailable(true);
//     ... ShowRewardedVideo("results_double") ...
//     sdk->SendRewardedVideoAdShowFailed({520, "No internet connection"});
//     engine.Step();   // the report arrives
//
// Lines: "user id ID"; "init UNIT[,UNIT...]" (the key is kept apart, in
// AppKeys()); "consent true|false"; "pause true|false"; "load interstitial";
// "show interstitial PLACEMENT"; "show rewarded video PLACEMENT";
// "load banner SIZE POSITION" then " PLACEMENT" when given; "destroy banner".
// Questions (ready, capped, available) are not written down.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdMediationSdk.h"

namespace platform::ads {

class FakeAdMediationSdk final : public AdMediationSdk {
public:
    void SetUserId(const std::string& userId) override;
    void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) override;
    bool IsInitialized(AdUnit unit) const override;
    void SetConsent(bool consent) override;
    void OnApplicationPause(bool isPaused) override;

    bool IsInterstitialReady() override { return m_interstitialReady; }
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& placementName) override;
    bool IsInterstitialPlacementCapped(const std::string& placementName) override;

    bool IsRewardedVideoAvailable() override { return m_rewardedAvailable; }
    bool IsRewardedVideoPlacementCapped(const std::string& placementName) override;
    void ShowRewardedVideo(const std::string& placementName) override;

    void LoadBanner(BannerSize size, BannerPosition position,
                    const std::optional<std::string>& placementName) override;
    void DestroyBanner() override;

    // Answers.
    void SetInterstitialReady(bool ready) { m_interstitialReady = ready; }
    void SetInterstitialCapped(const std::string& placementName, bool capped);
    void SetRewardedVideoAvailable(bool available) { m_rewardedAvailable = available; }
    void SetRewardedVideoCapped(const std::string& placementName, bool capped);

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The key of each Init, in order.
    const std::vector<std::string>& AppKeys() const { return m_appKeys; }

    // Reports, each posted now.
    void SendInterstitialAdReady();
    void SendInterstitialAdLoadFailed(AdError error);
    void SendInterstitialAdShowSucceeded();
    void SendInterstitialAdShowFailed(AdError error);
    void SendInterstitialAdClicked();
    void SendInterstitialAdOpened();
    void SendInterstitialAdClosed();

    void SendRewardedVideoAdOpened();
    void SendRewardedVideoAdClosed();
    void SendRewardedVideoAvailabilityChanged(bool available);
    void SendRewardedVideoAdStarted();
    void SendRewardedVideoAdEnded();
    void SendRewardedVideoAdRewarded(AdPlacementInfo placement);
    void SendRewardedVideoAdShowFailed(AdError error);
    void SendRewardedVideoAdClicked(AdPlacementInfo placement);

    void SendBannerAdLoaded();
    void SendBannerAdLoadFailed(AdError error);
    void SendBannerAdClicked();
    void SendBannerAdScreenPresented();
    void SendBannerAdScreenDismissed();
    void SendBannerAdLeftApplication();

private:
    std::vector<std::string> m_calls;
    std::vector<std::string> m_appKeys;
    std::vector<AdUnit> m_initializedUnits;
    bool m_interstitialReady = false;
    bool m_rewardedAvailable = false;
    std::map<std::string, bool> m_interstitialCapped;
    std::map<std::string, bool> m_rewardedCapped;
};

}  // namespace platform::ads
