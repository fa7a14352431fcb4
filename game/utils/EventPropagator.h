// Hands a named event from an animation on to whatever the editor bound.
#pragma once

#include <functional>
#include <string>

#include "platform/objects/Component.h"

class EventPropagator : public platform::Component {
public:
    using StringEvent = std::function<void(const std::string&)>;

    StringEvent m_event;

    void PropagateEvent(const std::string& eventName) {
        if (m_event) m_event(eventName);
    }
};
