// An input field of the debug menu: a label and the text typed into the
// field. It holds what the editor set and does nothing itself; this build
// ships without the menu.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Graphics.h"
#include "platform/Lifetime.h"
#include "platform/Ref.h"

namespace TBDebug::DebugMenu {

class TambleDebugInputField : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugInputField";

    std::unique_ptr<platform::Component> Clone() const override {
        return std::make_unique<TambleDebugInputField>(*this);
    }
    void RemapReferences(const platform::CloneMap& map) override {
        m_label = map.Map(m_label);
        m_inputText = map.Map(m_inputText);
    }

    // Set by the template.
    platform::Ref<platform::Text> m_label;
    platform::Ref<platform::Text> m_inputText;
};

}  // namespace TBDebug::DebugMenu
