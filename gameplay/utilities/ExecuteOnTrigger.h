// Runs the listeners set up in its template when its object's collider meets
// a trigger volume, or its own trigger volume is entered.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/physics/Physics.h"
#include "platform/ui/WidgetEvent.h"

namespace TBGameplay {

class ExecuteOnTrigger : public platform::Cloneable<ExecuteOnTrigger>, public platform::ContactListener {
public:
    static constexpr const char* kTypeName = "TBGameplay.ExecuteOnTrigger";

    void OnTriggerEnter(platform::Collider& other) override;

    static constexpr auto References() { return platform::ReferenceList(&ExecuteOnTrigger::m_events); }

    // Set by the template.
    platform::WidgetEvent<> m_events;
};

}  // namespace TBGameplay
