/*
 * Holds the framework-wide event objects and raises them. The public references lead to the same
 * objects that the Send methods raise, so a subscriber added through a reference hears each later
 * Send call for that event. Nothing here puts high priority before low: they are separate events,
 * and the order comes from whoever sends them.
 */
#include "core/events/CoreEvents.h"

namespace TBCore::Events {

namespace {
// constinit makes the compiler reject an initialiser that would have to run at start-up, so this
// storage is ready before other static initialisers execute.
constinit NeverDestroyed<Event<>> s_systemBackPressed;
constinit NeverDestroyed<Event<UI::PopUpBase*>> s_popupShown;
constinit NeverDestroyed<Event<UI::PopUpBase*>> s_popupClosed;
constinit NeverDestroyed<Event<bool>> s_highPriorityOnApplicationPause;
constinit NeverDestroyed<Event<bool>> s_lowPriorityOnApplicationPause;
constinit NeverDestroyed<Event<>> s_highPriorityOnApplicationQuit;
constinit NeverDestroyed<Event<>> s_lowPriorityOnApplicationQuit;
constinit NeverDestroyed<Event<>> s_newPlayRecorded;
}  // namespace

// Binds the public name to its storage above; a new event needs both lines.
Event<>& CoreEvents::SystemBackPressed = s_systemBackPressed.Get();
Event<UI::PopUpBase*>& CoreEvents::PopupShown = s_popupShown.Get();
Event<UI::PopUpBase*>& CoreEvents::PopupClosed = s_popupClosed.Get();
Event<bool>& CoreEvents::highPriorityOnApplicationPause = s_highPriorityOnApplicationPause.Get();
Event<bool>& CoreEvents::lowPriorityOnApplicationPause = s_lowPriorityOnApplicationPause.Get();
Event<>& CoreEvents::highPriorityOnApplicationQuit = s_highPriorityOnApplicationQuit.Get();
Event<>& CoreEvents::lowPriorityOnApplicationQuit = s_lowPriorityOnApplicationQuit.Get();
Event<>& CoreEvents::newPlayRecorded = s_newPlayRecorded.Get();

void CoreEvents::SendSystemBackPressedEvent() { SystemBackPressed.Raise(); }

// The pointer is passed on as given, without a null check.
void CoreEvents::SendPopupShownEvent(UI::PopUpBase* popUpBase) { PopupShown.Raise(popUpBase); }

void CoreEvents::SendPopupClosedEvent(UI::PopUpBase* popUpBase) { PopupClosed.Raise(popUpBase); }

// Raises the high-priority event alone; low-priority subscribers hear of the pause only through
// the separate call below.
void CoreEvents::SendHighPriorityOnApplicationPauseEvent(bool pause) {
    highPriorityOnApplicationPause.Raise(pause);
}

void CoreEvents::SendLowPriorityOnApplicationPauseEvent(bool pause) {
    lowPriorityOnApplicationPause.Raise(pause);
}

void CoreEvents::SendHighPriorityOnApplicationQuitEvent() { highPriorityOnApplicationQuit.Raise(); }

void CoreEvents::SendLowPriorityOnApplicationQuitEvent() { lowPriorityOnApplicationQuit.Raise(); }

void CoreEvents::SendNewPlayRecordedEvent() { newPlayRecorded.Raise(); }

}  // namespace TBCore::Events
