// Switches for haptics and for sound: each shows its "on" object or its
// "off" object for the switch's state when started and after every press.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class HapticToggleWidget : public platform::Cloneable<HapticToggleWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.HapticToggleWidget";

    void OnHapticTogglePressed();
    void Start() override { Refresh(); }

    static constexpr auto References() {
        return platform::ReferenceList(&HapticToggleWidget::m_on, &HapticToggleWidget::m_off);
    }

    platform::Ref<platform::GameObject> m_on;
    platform::Ref<platform::GameObject> m_off;

private:
    void Refresh();
};

// Music and sound effects switch together.
class SoundToggleWidget : public platform::Cloneable<SoundToggleWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.SoundToggleWidget";

    void OnMusicTooglePressed();
    void Start() override { Refresh(); }

    static constexpr auto References() {
        return platform::ReferenceList(&SoundToggleWidget::m_on, &SoundToggleWidget::m_off);
    }

    platform::Ref<platform::GameObject> m_on;
    platform::Ref<platform::GameObject> m_off;

private:
    void Refresh();
};

}  // namespace TBGameplay
