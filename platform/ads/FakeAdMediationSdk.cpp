/*
 * Turns each SDK command into one line of text in m_calls and has no other effect, except that
 * Init also remembers its units and key. Questions are answered from flags and tables that the
 * test fills through the setters. The Send methods each wrap one listener call in a lambda and
 * pass it to PostInterstitial, PostRewardedVideo or PostBanner. Commands, answers and reports are
 * not linked: a show does not use up readiness, and a report can be sent for an advert that was
 * never loaded.
 */
#include "platform/ads/FakeAdMediationSdk.h"

#include <algorithm>
#include <utility>

namespace platform::ads {

namespace {

std::string YesNo(bool value) { return value ? "true" : "false"; }

// A placement that was never set counts as not capped. The look-up uses find because operator[]
// would insert an entry, and the table is const here.
bool Lookup(const std::map<std::string, bool>& table, const std::string& key) {
    const auto found = table.find(key);
    return found != table.end() && found->second;
}

}  // namespace

void FakeAdMediationSdk::SetUserId(const std::string& userId) { m_calls.push_back("user id " + userId); }

// Writes the units in the order given, separated by commas; an empty list still records "init "
// with its trailing space. The line repeats a unit that is already initialized, while
// m_initializedUnits holds it once.
void FakeAdMediationSdk::Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) {
    std::string line = "init ";
    for (size_t i = 0; i < adUnits.size(); ++i) {
        if (i > 0) line += ",";
        line += Name(adUnits[i]);
        // The check runs after earlier units of the same list were added, so a unit listed twice
        // in one call is also stored once.
        if (!IsInitialized(adUnits[i])) m_initializedUnits.push_back(adUnits[i]);
    }
    m_calls.push_back(std::move(line));
    // One entry per Init, even when the key repeats. ClearCalls leaves this list and the
    // initialized units alone.
    m_appKeys.push_back(appKey);
}

bool FakeAdMediationSdk::IsInitialized(AdUnit unit) const {
    return std::find(m_initializedUnits.begin(), m_initializedUnits.end(), unit) != m_initializedUnits.end();
}

void FakeAdMediationSdk::SetConsent(bool consent) { m_calls.push_back("consent " + YesNo(consent)); }

void FakeAdMediationSdk::OnApplicationPause(bool isPaused) { m_calls.push_back("pause " + YesNo(isPaused)); }

void FakeAdMediationSdk::LoadInterstitial() { m_calls.emplace_back("load interstitial"); }

// Records the request whatever the ready and capped answers are, and changes neither:
// IsInterstitialReady stays true after a show until the test sets it to false.
void FakeAdMediationSdk::ShowInterstitial(const std::string& placementName) {
    m_calls.push_back("show interstitial " + placementName);
}

// Each kind of advert has its own table, so capping a placement for interstitials leaves a
// rewarded placement of the same name uncapped.
bool FakeAdMediationSdk::IsInterstitialPlacementCapped(const std::string& placementName) {
    return Lookup(m_interstitialCapped, placementName);
}

bool FakeAdMediationSdk::IsRewardedVideoPlacementCapped(const std::string& placementName) {
    return Lookup(m_rewardedCapped, placementName);
}

void FakeAdMediationSdk::ShowRewardedVideo(const std::string& placementName) {
    m_calls.push_back("show rewarded video " + placementName);
}

void FakeAdMediationSdk::LoadBanner(BannerSize size, BannerPosition position,
                                    const std::optional<std::string>& placementName) {
    // Starting from a std::string makes each + a string concatenation, which two plain literals
    // would not allow.
    std::string line = std::string("load banner ") + Name(size) + " " + Name(position);
    // A placement that is given but empty still adds the space, so its line differs from one where
    // no placement was given.
    if (placementName) line += " " + *placementName;
    m_calls.push_back(std::move(line));
}

void FakeAdMediationSdk::DestroyBanner() { m_calls.emplace_back("destroy banner"); }

// Replaces an earlier answer for the same placement. Setting false reads back the same as never
// setting it.
void FakeAdMediationSdk::SetInterstitialCapped(const std::string& placementName, bool capped) {
    m_interstitialCapped[placementName] = capped;
}

void FakeAdMediationSdk::SetRewardedVideoCapped(const std::string& placementName, bool capped) {
    m_rewardedCapped[placementName] = capped;
}

// Leaves m_interstitialReady as it is; a test that wants the question to agree with the report
// also calls SetInterstitialReady.
void FakeAdMediationSdk::SendInterstitialAdReady() {
    PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdReady(); });
}
void FakeAdMediationSdk::SendInterstitialAdLoadFailed(AdError error) {
    // The lambda owns the error, so the report does not depend on this call's parameter still
    // existing when it runs.
    PostInterstitial([error = std::move(error)](InterstitialListener& l) { l.OnInterstitialAdLoadFailed(error); });
}
void FakeAdMediationSdk::SendInterstitialAdShowSucceeded() {
    PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdShowSucceeded(); });
}
void FakeAdMediationSdk::SendInterstitialAdShowFailed(AdError error) {
    PostInterstitial([error = std::move(error)](InterstitialListener& l) { l.OnInterstitialAdShowFailed(error); });
}
void FakeAdMediationSdk::SendInterstitialAdClicked() {
    PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdClicked(); });
}
void FakeAdMediationSdk::SendInterstitialAdOpened() {
    PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdOpened(); });
}
void FakeAdMediationSdk::SendInterstitialAdClosed() {
    PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdClosed(); });
}

void FakeAdMediationSdk::SendRewardedVideoAdOpened() {
    PostRewardedVideo([](RewardedVideoListener& l) { l.OnRewardedVideoAdOpened(); });
}
void FakeAdMediationSdk::SendRewardedVideoAdClosed() {
    PostRewardedVideo([](RewardedVideoListener& l) { l.OnRewardedVideoAdClosed(); });
}
// Reports the value without storing it: IsRewardedVideoAvailable goes on answering what
// SetRewardedVideoAvailable last set, so the two can be made to disagree.
void FakeAdMediationSdk::SendRewardedVideoAvailabilityChanged(bool available) {
    PostRewardedVideo([available](RewardedVideoListener& l) { l.OnRewardedVideoAvailabilityChanged(available); });
}
void FakeAdMediationSdk::SendRewardedVideoAdStarted() {
    PostRewardedVideo([](RewardedVideoListener& l) { l.OnRewardedVideoAdStarted(); });
}
void FakeAdMediationSdk::SendRewardedVideoAdEnded() {
    PostRewardedVideo([](RewardedVideoListener& l) { l.OnRewardedVideoAdEnded(); });
}
// Sends the reward report alone. Opened, started, ended and closed are separate calls, made by the
// test in whatever order it wants to try.
void FakeAdMediationSdk::SendRewardedVideoAdRewarded(AdPlacementInfo placement) {
    PostRewardedVideo(
        [placement = std::move(placement)](RewardedVideoListener& l) { l.OnRewardedVideoAdRewarded(placement); });
}
void FakeAdMediationSdk::SendRewardedVideoAdShowFailed(AdError error) {
    PostRewardedVideo([error = std::move(error)](RewardedVideoListener& l) { l.OnRewardedVideoAdShowFailed(error); });
}
void FakeAdMediationSdk::SendRewardedVideoAdClicked(AdPlacementInfo placement) {
    PostRewardedVideo(
        [placement = std::move(placement)](RewardedVideoListener& l) { l.OnRewardedVideoAdClicked(placement); });
}

// Banner reports need no earlier LoadBanner and are posted even after DestroyBanner, since those
// two calls leave nothing behind but their lines.
void FakeAdMediationSdk::SendBannerAdLoaded() {
    PostBanner([](BannerListener& l) { l.OnBannerAdLoaded(); });
}
void FakeAdMediationSdk::SendBannerAdLoadFailed(AdError error) {
    PostBanner([error = std::move(error)](BannerListener& l) { l.OnBannerAdLoadFailed(error); });
}
void FakeAdMediationSdk::SendBannerAdClicked() {
    PostBanner([](BannerListener& l) { l.OnBannerAdClicked(); });
}
void FakeAdMediationSdk::SendBannerAdScreenPresented() {
    PostBanner([](BannerListener& l) { l.OnBannerAdScreenPresented(); });
}
void FakeAdMediationSdk::SendBannerAdScreenDismissed() {
    PostBanner([](BannerListener& l) { l.OnBannerAdScreenDismissed(); });
}
void FakeAdMediationSdk::SendBannerAdLeftApplication() {
    PostBanner([](BannerListener& l) { l.OnBannerAdLeftApplication(); });
}

}  // namespace platform::ads
