// A button of the debug menu. It holds what the editor set and does nothing
// itself; this build ships without the menu.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Selectables.h"

namespace TBDebug::DebugMenu {

class TambleDebugButton : public platform::Cloneable<TambleDebugButton> {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugButton";

    static constexpr auto References() {
        return platform::ReferenceList(&TambleDebugButton::m_button, &TambleDebugButton::m_label);
    }

    // Set by the template.
    platform::Ref<platform::Button> m_button;
    platform::Ref<platform::Text> m_label;
};

}  // namespace TBDebug::DebugMenu
