// A button of the debug menu. It holds what the editor set and does nothing
// itself; this build ships without the menu.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Graphics.h"
#include "platform/Lifetime.h"
#include "platform/Ref.h"
#include "platform/Selectables.h"

namespace TBDebug::DebugMenu {

class TambleDebugButton : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugButton";

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<TambleDebugButton>(*this); }
    void RemapReferences(const platform::CloneMap& map) override {
        m_button = map.Map(m_button);
        m_label = map.Map(m_label);
    }

    // Set by the template.
    platform::Ref<platform::Button> m_button;
    platform::Ref<platform::Text> m_label;
};

}  // namespace TBDebug::DebugMenu
