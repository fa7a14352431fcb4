// The advert hub: availability changes, an advert about to show, one that
// left the screen (each kind on its own event, then AdShown for all) and one
// that did not show after all. Used through its statics only; each sender
// raises its event only when it has subscribers, and a throwing subscriber's
// exception reaches the sender.
#pragma once

#include <string>

#include "core/events/Event.h"

namespace TBAds::Ads {

class AdEvents {
public:
    AdEvents() = delete;

    // The rewarded-video network says whether it has a video.
    static TBCore::Events::Event<bool>& RewardAdAvailability;
    // The interstitial network loaded one; always true.
    static TBCore::Events::Event<bool>& InterstitialAdAvailability;
    // A rewarded video ended with its reward; with its location.
    static TBCore::Events::Event<const std::string&>& RewardAdShown;
    // A rewarded video was closed without a reward.
    static TBCore::Events::Event<const std::string&>& RewardAdSkipped;
    // A playable advert closed.
    static TBCore::Events::Event<>& PlayableAdShown;
    // A network interstitial closed, with the location of its request.
    static TBCore::Events::Event<const std::string&>& InterstitialAdShown;
    // A cross-promotion interstitial went, with its own location name.
    static TBCore::Events::Event<const std::string&>& CrossPromotionAdShown;
    // Any advert left the screen, right after its kind's own event.
    static TBCore::Events::Event<const std::string&>& AdShown;
    // An interstitial, cross-promotion interstitial, rewarded or playable
    // advert is about to show.
    static TBCore::Events::Event<>& AdStartedShow;
    // An advert did not show after all, or the reward-advert blocker gave up.
    static TBCore::Events::Event<>& AdFailedShow;

    static void SendRewardAdAvailabilityEvent(bool available);
    static void SendInterstitialAdAvailabilityEvent(bool available);
    static void SendRewardAdShownEvent(const std::string& location);
    static void SendRewardAdSkipped(const std::string& location);
    static void SendPlayableAdShownEvent();
    static void SendInterstitialAdShownEvent(const std::string& location);
    static void SendCrossPromotionAdShownEvent(const std::string& location);
    static void SendAdShownEvent(const std::string& location);
    static void SendAdStartedShowEvent();
    static void SendAdFailedShowEvent();
};

}  // namespace TBAds::Ads
