// The advert hub: an advert is about to show, has finished, or failed to
// show. Used through its statics only.
#pragma once

#include <string>

#include "core/events/Event.h"

namespace TBAds::Ads {

class AdEvents {
public:
    AdEvents() = delete;

    // An interstitial, cross-promotion interstitial, rewarded or playable
    // advert is about to show.
    static TBCore::Events::Event<>& AdStartedShow;
    // An advert finished (closed, rewarded or skipped); with its location.
    static TBCore::Events::Event<const std::string&>& AdShown;
    // An advert failed to show, or the reward-advert blocker gave up.
    static TBCore::Events::Event<>& AdFailedShow;

    static void SendAdStartedShowEvent();
    static void SendAdShownEvent(const std::string& location);
    static void SendAdFailedShowEvent();
};

}  // namespace TBAds::Ads
