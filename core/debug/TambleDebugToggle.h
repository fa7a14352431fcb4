// A toggle of the debug menu. It holds what the editor set and does nothing
// itself; this build ships without the menu.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Selectables.h"

namespace TBDebug::DebugMenu {

class TambleDebugToggle : public platform::Cloneable<TambleDebugToggle> {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugToggle";

    static constexpr auto References() {
        return platform::ReferenceList(&TambleDebugToggle::m_toggle, &TambleDebugToggle::m_label);
    }

    // Set by the template.
    platform::Ref<platform::Toggle> m_toggle;
    platform::Ref<platform::Text> m_label;
};

}  // namespace TBDebug::DebugMenu
