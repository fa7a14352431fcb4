// The maker of a debug-menu page: widget templates (resource paths;
// none when not set) under its content object. It holds what the editor set
// and does nothing itself; this build ships without the menu.
#pragma once

#include <optional>
#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/Ref.h"

namespace TBDebug::DebugMenu {

class DebugPageCreator : public platform::Cloneable<DebugPageCreator> {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.DebugPageCreator";

    static constexpr auto References() { return platform::ReferenceList(&DebugPageCreator::m_content); }

    // Set by the template.
    platform::Ref<platform::RectTransform> m_content;
    std::optional<std::string> m_templateButton;
    std::optional<std::string> m_templateInputField;
    std::optional<std::string> m_templateText;
    std::optional<std::string> m_templateToggle;
};

}  // namespace TBDebug::DebugMenu
