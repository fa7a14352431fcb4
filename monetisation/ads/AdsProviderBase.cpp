/*
 * Holds the events shared by every advert provider, the raisers that feed them and the neutral
 * answers a provider inherits when it does not override an operation. A report travels from a
 * provider into its raiser, through RaiseIfHeard and on to the subscribers of one event. The
 * events are process-wide and no provider object keeps any of this state, so subscribers hear all
 * providers alike. The default operations touch neither the events nor any other state, so calling
 * one never leads to a report.
 */
#include "monetisation/ads/AdsProviderBase.h"

#include <utility>

namespace TBAds::Ads {

namespace {
using TBCore::Events::Event;
using TBCore::Events::NeverDestroyed;

// constinit makes the build fail unless the initialiser is a constant, so each event object is
// ready before any dynamic initialiser in the program runs. A subscriber that registers during
// start-up therefore never meets a half-built event object. Keep the keyword on new entries.
constinit NeverDestroyed<Event<>> s_onInterstitialAdReady;
constinit NeverDestroyed<Event<const std::string&>> s_onInterstitialAdLoadFailed;
constinit NeverDestroyed<Event<>> s_onInterstitialAdShowSucceeded;
constinit NeverDestroyed<Event<const std::string&>> s_onInterstitialAdShowFailed;
constinit NeverDestroyed<Event<>> s_onInterstitialAdClicked;
constinit NeverDestroyed<Event<>> s_onInterstitialAdOpened;
// The text here is an ad unit, as the raiser's parameter says, whereas the other interstitial
// events with text carry an error.
constinit NeverDestroyed<Event<const std::string&>> s_onInterstitialAdClosed;
constinit NeverDestroyed<Event<>> s_onBannerAdLoaded;
constinit NeverDestroyed<Event<const std::string&>> s_onBannerAdLoadFailed;
constinit NeverDestroyed<Event<>> s_onBannerAdClicked;
constinit NeverDestroyed<Event<>> s_onBannerAdScreenPresented;
constinit NeverDestroyed<Event<>> s_onBannerAdScreenDismissed;
constinit NeverDestroyed<Event<>> s_onBannerAdLeftApplication;
constinit NeverDestroyed<Event<>> s_onRewardedVideoAdOpened;
constinit NeverDestroyed<Event<const AdPlacement&>> s_onRewardedVideoAdRewarded;
// The new state travels with the event, so a subscriber need not ask the provider again to learn
// it.
constinit NeverDestroyed<Event<bool>> s_onRewardedVideoAvailabilityChanged;
constinit NeverDestroyed<Event<>> s_onRewardedVideoAdClosed;
constinit NeverDestroyed<Event<>> s_onRewardedVideoAdStarted;
constinit NeverDestroyed<Event<>> s_onRewardedVideoAdEnded;
// The failure code stays a separate number here, while the interstitial counterpart has room for
// one text only.
constinit NeverDestroyed<Event<int, const std::string&>> s_onRewardedVideoAdShowFailed;
constinit NeverDestroyed<Event<const AdPlacement&>> s_onRewardedVideoAdClicked;
constinit NeverDestroyed<Event<>> s_onRewardedVideoAdSkipped;
constinit NeverDestroyed<Event<>> s_onPlayableVideoAdStarted;
constinit NeverDestroyed<Event<>> s_onPlayableVideoAdClosed;
constinit NeverDestroyed<Event<const AdPlacement&>> s_onPlayableVideoAdRewarded;
constinit NeverDestroyed<Event<const AdPlacement&>> s_onPlayableVideoAdClicked;
constinit NeverDestroyed<Event<int, const std::string&>> s_onPlayableVideoAdShowFailed;

// Two packs are needed because the event's signature and the passed values deduce differently. For
// Event<int, const std::string&> raised with errorCode and error, Args is int and const
// std::string&, while Values is int& and const std::string&. With a single pack the two deductions
// would conflict and the call would not compile.
template <typename... Args, typename... Values>
void RaiseIfHeard(const Event<Args...>& event, Values&&... values) {
    // With no subscribers the report is dropped, not queued, so whoever subscribes later does not
    // hear it. Forwarding keeps texts and placements as references to the caller's object, so a
    // subscriber that wants one after the call must copy it.
    if (event.SubscriberCount() > 0) event.Raise(std::forward<Values>(values)...);
}
}  // namespace

// The event objects have internal linkage, so other files reach them only through these
// references. Many share a signature, for instance banner loaded and banner clicked are both
// Event<>, so binding a reference to the wrong object would still compile and would send reports
// to the wrong subscribers. Check the pairing by name when adding one.
Event<>& AdsProviderBase::OnInterstitialAdReadyEvent = s_onInterstitialAdReady.Get();
Event<const std::string&>& AdsProviderBase::OnInterstitialAdLoadFailedEvent = s_onInterstitialAdLoadFailed.Get();
Event<>& AdsProviderBase::OnInterstitialAdShowSucceededEvent = s_onInterstitialAdShowSucceeded.Get();
Event<const std::string&>& AdsProviderBase::OnInterstitialAdShowFailedEvent = s_onInterstitialAdShowFailed.Get();
Event<>& AdsProviderBase::OnInterstitialAdClickedEvent = s_onInterstitialAdClicked.Get();
Event<>& AdsProviderBase::OnInterstitialAdOpenedEvent = s_onInterstitialAdOpened.Get();
Event<const std::string&>& AdsProviderBase::OnInterstitialAdClosedEvent = s_onInterstitialAdClosed.Get();
Event<>& AdsProviderBase::OnBannerAdLoadedEvent = s_onBannerAdLoaded.Get();
Event<const std::string&>& AdsProviderBase::OnBannerAdLoadFailedEvent = s_onBannerAdLoadFailed.Get();
Event<>& AdsProviderBase::OnBannerAdClickedEvent = s_onBannerAdClicked.Get();
Event<>& AdsProviderBase::OnBannerAdScreenPresentedEvent = s_onBannerAdScreenPresented.Get();
Event<>& AdsProviderBase::OnBannerAdScreenDismissedEvent = s_onBannerAdScreenDismissed.Get();
Event<>& AdsProviderBase::OnBannerAdLeftApplicationEvent = s_onBannerAdLeftApplication.Get();
Event<>& AdsProviderBase::OnRewardedVideoAdOpenedEvent = s_onRewardedVideoAdOpened.Get();
Event<const AdPlacement&>& AdsProviderBase::OnRewardedVideoAdRewardedEvent = s_onRewardedVideoAdRewarded.Get();
Event<bool>& AdsProviderBase::OnRewardedVideoAvailabilityChangedEvent = s_onRewardedVideoAvailabilityChanged.Get();
Event<>& AdsProviderBase::OnRewardedVideoAdClosedEvent = s_onRewardedVideoAdClosed.Get();
Event<>& AdsProviderBase::OnRewardedVideoAdStartedEvent = s_onRewardedVideoAdStarted.Get();
Event<>& AdsProviderBase::OnRewardedVideoAdEndedEvent = s_onRewardedVideoAdEnded.Get();
Event<int, const std::string&>& AdsProviderBase::OnRewardedVideoAdShowFailedEvent = s_onRewardedVideoAdShowFailed.Get();
Event<const AdPlacement&>& AdsProviderBase::OnRewardedVideoAdClickedEvent = s_onRewardedVideoAdClicked.Get();
Event<>& AdsProviderBase::OnRewardedVideoAdSkippedEvent = s_onRewardedVideoAdSkipped.Get();
Event<>& AdsProviderBase::OnPlayableVideoAdStartedEvent = s_onPlayableVideoAdStarted.Get();
Event<>& AdsProviderBase::OnPlayableVideoAdClosedEvent = s_onPlayableVideoAdClosed.Get();
Event<const AdPlacement&>& AdsProviderBase::OnPlayableVideoAdRewardedEvent = s_onPlayableVideoAdRewarded.Get();
Event<const AdPlacement&>& AdsProviderBase::OnPlayableVideoAdClickedEvent = s_onPlayableVideoAdClicked.Get();
Event<int, const std::string&>& AdsProviderBase::OnPlayableVideoAdShowFailedEvent = s_onPlayableVideoAdShowFailed.Get();

// The scene object is ignored here, so a provider that needs it must override this.
void AdsProviderBase::Init(platform::GameObject*) {}
void AdsProviderBase::OnManagerEnabled() {}
void AdsProviderBase::OnManagerDisabled() {}
// Does nothing and raises no ready or failed event, so a caller that waits for either after this
// default would wait in vain.
void AdsProviderBase::LoadInterstitial() {}
// Pairs with the empty ShowInterstitial: the caller is told to go ahead, the show does nothing,
// and no opened, closed or failed event follows.
bool AdsProviderBase::IsInterstitialReady() { return true; }
void AdsProviderBase::ShowInterstitial(const std::string&) {}
// The placement name is not looked at, so every name gets the same answer.
bool AdsProviderBase::IsInterstitialPlacementCapped(const std::string&) { return false; }
// True for every location, yet ShowRewardedVideo below raises no reward. Game flow that resumes on
// a closed or rewarded event needs a provider that overrides both.
bool AdsProviderBase::IsRewardedVideoAvailable(const std::string&) { return true; }
void AdsProviderBase::ShowRewardedVideo(const std::string&) {}
bool AdsProviderBase::IsPlayableVideoAvailable(const std::string&) { return true; }
void AdsProviderBase::ShowPlayableVideo(const std::string&) {}
void AdsProviderBase::OnAppPause(bool) {}
void AdsProviderBase::LoadBanner() {}
// The position is not remembered, so a provider with banners must store it itself, as
// AdsProviderIronSource does.
void AdsProviderBase::SetBannerPosition(AdsManager::BannerPosition) {}
void AdsProviderBase::SetBannerSize(AdsManager::BannerSize) {}
void AdsProviderBase::DestroyBanner() {}
// The answer is discarded here; a provider whose network needs consent has to override this and
// pass it on.
void AdsProviderBase::SetConsent(bool) {}

// From here on, each raiser must name the event of its own kind. The compiler catches a mix-up
// only where the signatures differ.
void AdsProviderBase::OnInterstitialAdReady() { RaiseIfHeard(OnInterstitialAdReadyEvent); }
void AdsProviderBase::OnInterstitialAdLoadFailed(const std::string& error) { RaiseIfHeard(OnInterstitialAdLoadFailedEvent, error); }
void AdsProviderBase::OnInterstitialAdShowSucceeded() { RaiseIfHeard(OnInterstitialAdShowSucceededEvent); }
void AdsProviderBase::OnInterstitialAdShowFailed(const std::string& error) { RaiseIfHeard(OnInterstitialAdShowFailedEvent, error); }
void AdsProviderBase::OnInterstitialAdClicked() { RaiseIfHeard(OnInterstitialAdClickedEvent); }
void AdsProviderBase::OnInterstitialAdOpened() { RaiseIfHeard(OnInterstitialAdOpenedEvent); }
// Passes the ad unit text through unchanged; nothing here checks whether it is empty.
void AdsProviderBase::OnInterstitialAdClosed(const std::string& adUnit) { RaiseIfHeard(OnInterstitialAdClosedEvent, adUnit); }
void AdsProviderBase::OnBannerAdLoaded() { RaiseIfHeard(OnBannerAdLoadedEvent); }
void AdsProviderBase::OnBannerAdLoadFailed(const std::string& error) { RaiseIfHeard(OnBannerAdLoadFailedEvent, error); }
void AdsProviderBase::OnBannerAdClicked() { RaiseIfHeard(OnBannerAdClickedEvent); }
void AdsProviderBase::OnBannerAdScreenPresented() { RaiseIfHeard(OnBannerAdScreenPresentedEvent); }
void AdsProviderBase::OnBannerAdScreenDismissed() { RaiseIfHeard(OnBannerAdScreenDismissedEvent); }
void AdsProviderBase::OnBannerAdLeftApplication() { RaiseIfHeard(OnBannerAdLeftApplicationEvent); }
void AdsProviderBase::OnRewardedVideoAdOpened() { RaiseIfHeard(OnRewardedVideoAdOpenedEvent); }
void AdsProviderBase::OnRewardedVideoAdRewarded(const AdPlacement& placement) { RaiseIfHeard(OnRewardedVideoAdRewardedEvent, placement); }
// Raises on every call without comparing with the previous value, so subscribers may hear the same
// availability twice in a row.
void AdsProviderBase::OnRewardedVideoAvailabilityChanged(bool available) { RaiseIfHeard(OnRewardedVideoAvailabilityChangedEvent, available); }
void AdsProviderBase::OnRewardedVideoAdClosed() { RaiseIfHeard(OnRewardedVideoAdClosedEvent); }
void AdsProviderBase::OnRewardedVideoAdStarted() { RaiseIfHeard(OnRewardedVideoAdStartedEvent); }
void AdsProviderBase::OnRewardedVideoAdEnded() { RaiseIfHeard(OnRewardedVideoAdEndedEvent); }
void AdsProviderBase::OnRewardedVideoAdShowFailed(int errorCode, const std::string& error) { RaiseIfHeard(OnRewardedVideoAdShowFailedEvent, errorCode, error); }
void AdsProviderBase::OnRewardedVideoAdClicked(const AdPlacement& placement) { RaiseIfHeard(OnRewardedVideoAdClickedEvent, placement); }
// AdsProviderIronSource has no path to this raiser, so subscribers should not count on a skip
// report from it.
void AdsProviderBase::OnRewardedVideoAdSkipped() { RaiseIfHeard(OnRewardedVideoAdSkippedEvent); }
void AdsProviderBase::OnPlayableVideoAdStarted() { RaiseIfHeard(OnPlayableVideoAdStartedEvent); }
void AdsProviderBase::OnPlayableVideoAdClosed() { RaiseIfHeard(OnPlayableVideoAdClosedEvent); }
void AdsProviderBase::OnPlayableVideoAdRewarded(const AdPlacement& placement) { RaiseIfHeard(OnPlayableVideoAdRewardedEvent, placement); }
void AdsProviderBase::OnPlayableVideoAdClicked(const AdPlacement& placement) { RaiseIfHeard(OnPlayableVideoAdClickedEvent, placement); }
// The code comes first and the text second, matching the order in the event's signature.
void AdsProviderBase::OnPlayableVideoAdShowFailed(int errorCode, const std::string& error) { RaiseIfHeard(OnPlayableVideoAdShowFailedEvent, errorCode, error); }

}  // namespace TBAds::Ads
