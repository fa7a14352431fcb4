/*
 * Keeps four process-wide events in never-destroyed storage and binds the public references to
 * them; each Send method raises its event on the calling thread and returns after the last
 * callback.
 */
#include "core/events/UIEvents.h"

namespace TBCore::Events {

namespace {
// constinit rejects run-time initialisation, so static initialisers in other sources find these
// events already built.
constinit NeverDestroyed<Event<int>> s_popUpShown;
constinit NeverDestroyed<Event<int>> s_popUpClosed;
constinit NeverDestroyed<Event<>> s_subscriptionOpened;
constinit NeverDestroyed<Event<>> s_subscriptionClosed;
}  // namespace

Event<int>& UIEvents::PopUpShown = s_popUpShown.Get();
Event<int>& UIEvents::PopUpClosed = s_popUpClosed.Get();
Event<>& UIEvents::SubscriptionOpened = s_subscriptionOpened.Get();
Event<>& UIEvents::SubscriptionClosed = s_subscriptionClosed.Get();

void UIEvents::SendPopUpShownEvent(int totalActivePopUps) { PopUpShown.Raise(totalActivePopUps); }

void UIEvents::SendPopUpClosedEvent(int totalActivePopUps) { PopUpClosed.Raise(totalActivePopUps); }

void UIEvents::SendSubscriptionOpenedEvent() { SubscriptionOpened.Raise(); }

void UIEvents::SendSubscriptionClosedEvent() { SubscriptionClosed.Raise(); }

}  // namespace TBCore::Events
