// The target of the animated explanation's clip event that brings up the
// tap-to-continue button once the explanation has played far enough.
#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class GameObject;
}

class TutorialAnimEvent : public platform::Component {
public:
    static constexpr const char* kTypeName = "TutorialAnimEvent";

    platform::Ref<platform::GameObject> m_tapToContinue;

    void AnimEventShowContinueButton();
};
