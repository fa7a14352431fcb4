#include "monetisation/ads/AdEvents.h"

namespace TBAds::Ads {

namespace {
using TBCore::Events::Event;
using TBCore::Events::NeverDestroyed;

constinit NeverDestroyed<Event<>> s_adStartedShow;
constinit NeverDestroyed<Event<const std::string&>> s_adShown;
constinit NeverDestroyed<Event<>> s_adFailedShow;
}  // namespace

Event<>& AdEvents::AdStartedShow = s_adStartedShow.Get();
Event<const std::string&>& AdEvents::AdShown = s_adShown.Get();
Event<>& AdEvents::AdFailedShow = s_adFailedShow.Get();

void AdEvents::SendAdStartedShowEvent() { AdStartedShow.Raise(); }

void AdEvents::SendAdShownEvent(const std::string& location) { AdShown.Raise(location); }

void AdEvents::SendAdFailedShowEvent() { AdFailedShow.Raise(); }

}  // namespace TBAds::Ads
