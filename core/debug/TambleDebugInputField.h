// An input field of the debug menu: a label and the text typed into the
// field. It holds what the editor set and does nothing itself; this build
// ships without the menu.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

namespace TBDebug::DebugMenu {

class TambleDebugInputField : public platform::Cloneable<TambleDebugInputField> {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugInputField";

    static constexpr auto References() {
        return platform::ReferenceList(&TambleDebugInputField::m_label, &TambleDebugInputField::m_inputText);
    }

    // Set by the template.
    platform::Ref<platform::Text> m_label;
    platform::Ref<platform::Text> m_inputText;
};

}  // namespace TBDebug::DebugMenu
