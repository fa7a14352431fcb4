// A line of text on the debug menu. It holds what the editor set and does
// nothing itself; this build ships without the menu.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

namespace TBDebug::DebugMenu {

class TambleDebugText : public platform::Cloneable<TambleDebugText> {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugText";

    static constexpr auto References() { return platform::ReferenceList(&TambleDebugText::m_text); }

    // Set by the template.
    platform::Ref<platform::Text> m_text;
};

}  // namespace TBDebug::DebugMenu
