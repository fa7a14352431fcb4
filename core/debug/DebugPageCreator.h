// The maker of a debug-menu page: widget templates (resource paths;
// none when not set) under its content object. It holds what the editor set
// and does nothing itself; this build ships without the menu.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Lifetime.h"
#include "platform/Ref.h"
#include "platform/RectTransform.h"

namespace TBDebug::DebugMenu {

class DebugPageCreator : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.DebugPageCreator";

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<DebugPageCreator>(*this); }
    void RemapReferences(const platform::CloneMap& map) override { m_content = map.Map(m_content); }

    // Set by the template.
    platform::Ref<platform::RectTransform> m_content;
    std::optional<std::string> m_templateButton;
    std::optional<std::string> m_templateInputField;
    std::optional<std::string> m_templateText;
    std::optional<std::string> m_templateToggle;
};

}  // namespace TBDebug::DebugMenu
