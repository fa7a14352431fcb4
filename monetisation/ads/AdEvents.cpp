/*
 * Holds the advert events and the senders that raise them. Each event has storage private to this
 * code and a public reference bound to it, through which subscribers and senders reach the same
 * object. A sender passes its argument straight on and raises its one event, so any sequence of
 * events is up to the caller.
 */
#include "monetisation/ads/AdEvents.h"

namespace TBAds::Ads {

namespace {
using TBCore::Events::Event;
using TBCore::Events::NeverDestroyed;

// constinit makes the build fail if one of these needs initialising at run time, so they exist
// before any dynamic initialiser runs, such as one that subscribes early.
constinit NeverDestroyed<Event<bool>> s_rewardAdAvailability;
constinit NeverDestroyed<Event<bool>> s_interstitialAdAvailability;
constinit NeverDestroyed<Event<const std::string&>> s_rewardAdShown;
constinit NeverDestroyed<Event<const std::string&>> s_rewardAdSkipped;
constinit NeverDestroyed<Event<>> s_playableAdShown;
constinit NeverDestroyed<Event<const std::string&>> s_interstitialAdShown;
constinit NeverDestroyed<Event<const std::string&>> s_crossPromotionAdShown;
constinit NeverDestroyed<Event<const std::string&>> s_adShown;
constinit NeverDestroyed<Event<>> s_adStartedShow;
constinit NeverDestroyed<Event<>> s_adFailedShow;
}  // namespace

// The references must match the types declared in the class. A new event needs storage above, a
// reference here and a declaration there.
Event<bool>& AdEvents::RewardAdAvailability = s_rewardAdAvailability.Get();
Event<bool>& AdEvents::InterstitialAdAvailability = s_interstitialAdAvailability.Get();
Event<const std::string&>& AdEvents::RewardAdShown = s_rewardAdShown.Get();
Event<const std::string&>& AdEvents::RewardAdSkipped = s_rewardAdSkipped.Get();
Event<>& AdEvents::PlayableAdShown = s_playableAdShown.Get();
Event<const std::string&>& AdEvents::InterstitialAdShown = s_interstitialAdShown.Get();
Event<const std::string&>& AdEvents::CrossPromotionAdShown = s_crossPromotionAdShown.Get();
Event<const std::string&>& AdEvents::AdShown = s_adShown.Get();
Event<>& AdEvents::AdStartedShow = s_adStartedShow.Get();
Event<>& AdEvents::AdFailedShow = s_adFailedShow.Get();

void AdEvents::SendRewardAdAvailabilityEvent(bool available) { RewardAdAvailability.Raise(available); }

void AdEvents::SendInterstitialAdAvailabilityEvent(bool available) { InterstitialAdAvailability.Raise(available); }

// Does not raise AdShown; the caller must follow it with SendAdShownEvent, as after the other
// kinds' shown events, or listeners to all adverts miss this one.
void AdEvents::SendRewardAdShownEvent(const std::string& location) { RewardAdShown.Raise(location); }

void AdEvents::SendRewardAdSkipped(const std::string& location) { RewardAdSkipped.Raise(location); }

void AdEvents::SendPlayableAdShownEvent() { PlayableAdShown.Raise(); }

void AdEvents::SendInterstitialAdShownEvent(const std::string& location) { InterstitialAdShown.Raise(location); }

void AdEvents::SendCrossPromotionAdShownEvent(const std::string& location) { CrossPromotionAdShown.Raise(location); }

void AdEvents::SendAdShownEvent(const std::string& location) { AdShown.Raise(location); }

void AdEvents::SendAdStartedShowEvent() { AdStartedShow.Raise(); }

void AdEvents::SendAdFailedShowEvent() { AdFailedShow.Raise(); }

}  // namespace TBAds::Ads
