// The framework's application hub: life cycle, pop-ups shown and closed, the
// system back button and new plays. Used through its statics only.
#pragma once

#include "core/events/Event.h"

namespace TBCore::UI {
class PopUpBase;
}

namespace TBCore::Events {

class CoreEvents {
public:
    CoreEvents() = delete;

    static Event<>& SystemBackPressed;
    static Event<UI::PopUpBase*>& PopupShown;
    static Event<UI::PopUpBase*>& PopupClosed;
    static Event<bool>& highPriorityOnApplicationPause;
    static Event<bool>& lowPriorityOnApplicationPause;
    static Event<>& highPriorityOnApplicationQuit;
    static Event<>& lowPriorityOnApplicationQuit;
    static Event<>& newPlayRecorded;

    static void SendSystemBackPressedEvent();
    static void SendPopupShownEvent(UI::PopUpBase* popUpBase);
    static void SendPopupClosedEvent(UI::PopUpBase* popUpBase);
    static void SendHighPriorityOnApplicationPauseEvent(bool pause);
    static void SendLowPriorityOnApplicationPauseEvent(bool pause);
    static void SendHighPriorityOnApplicationQuitEvent();
    static void SendLowPriorityOnApplicationQuitEvent();
    static void SendNewPlayRecordedEvent();
};

}  // namespace TBCore::Events
