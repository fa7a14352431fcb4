/*
 * Hands the can-track flag to subscribers through two process-wide events. Each sender raises its
 * event at once, so the delay of the second is the caller's job.
 */
#include "settings/gdpr/GDPREvents.h"

namespace TBGDPR::GDPR {

namespace {
using TBCore::Events::Event;
using TBCore::Events::NeverDestroyed;

constinit NeverDestroyed<Event<bool>> s_canTrack;
constinit NeverDestroyed<Event<bool>> s_delayedCanTrack;
}  // namespace

Event<bool>& GDPREvents::GDPRCanTrackEvent = s_canTrack.Get();
Event<bool>& GDPREvents::DelayedGDPRCanTrackEvent = s_delayedCanTrack.Get();

void GDPREvents::SendGDPRCanTrackEvent(bool canTrack) { GDPRCanTrackEvent.Raise(canTrack); }

void GDPREvents::SendDelayedGDPRCanTrackEvent(bool canTrack) { DelayedGDPRCanTrackEvent.Raise(canTrack); }

}  // namespace TBGDPR::GDPR
