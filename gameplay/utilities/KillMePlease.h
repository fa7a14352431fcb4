// Destroys its object a set time after it wakes, or after it starts when
// m_onAwake is off. The countdown runs in game time and, once begun, does not
// depend on the object staying active.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBGameplay {

class KillMePlease : public platform::Cloneable<KillMePlease> {
public:
    static constexpr const char* kTypeName = "TBGameplay.KillMePlease";

    void Awake() override;
    void Start() override;

    // Set by the template.
    bool m_onAwake = true;
    // Seconds; 0 or less destroys at the end of the frame.
    float m_killTime = 0.0f;

private:
    void ScheduleDestroy();
};

}  // namespace TBGameplay
