// A volume along the tutorial track that tells the tutorial, once, that the
// train has reached it.
#pragma once

#include "platform/objects/Component.h"
#include "platform/physics/Physics.h"

class TutorialTrigger : public platform::Component, public platform::ContactListener {
public:
    static constexpr const char* kTypeName = "TutorialTrigger";

    bool IsTriggered() const { return m_triggered; }

    void OnTriggerEnter(platform::Collider& other) override;

private:
    bool m_triggered = false;
};
