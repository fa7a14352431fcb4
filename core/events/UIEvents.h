// The framework's UI hub: how many pop-ups are alive, and the full-screen
// subscription pop-up opening and closing. Used through its statics only.
#pragma once

#include <functional>
#include <type_traits>

#include "core/events/Event.h"

namespace TBCore::Events {

class UIEvents {
public:
    using BasicEvent = std::function<void()>;
    using BasicEvent1ArgInt = std::function<void(int x)>;

    UIEvents() = delete;

    static Event<int>& PopUpShown;
    static Event<int>& PopUpClosed;
    static Event<>& SubscriptionOpened;
    static Event<>& SubscriptionClosed;

    // The count includes the pop-up just shown.
    static void SendPopUpShownEvent(int totalActivePopUps);
    // The count leaves out the pop-up being destroyed.
    static void SendPopUpClosedEvent(int totalActivePopUps);
    static void SendSubscriptionOpenedEvent();
    static void SendSubscriptionClosedEvent();
};

static_assert(std::is_same_v<Event<int>::Callback, UIEvents::BasicEvent1ArgInt>);
static_assert(std::is_same_v<Event<>::Callback, UIEvents::BasicEvent>);

}  // namespace TBCore::Events
