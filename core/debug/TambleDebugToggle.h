// A toggle of the debug menu. It holds what the editor set and does nothing
// itself; this build ships without the menu.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Graphics.h"
#include "platform/Lifetime.h"
#include "platform/Ref.h"
#include "platform/Selectables.h"

namespace TBDebug::DebugMenu {

class TambleDebugToggle : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugToggle";

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<TambleDebugToggle>(*this); }
    void RemapReferences(const platform::CloneMap& map) override {
        m_toggle = map.Map(m_toggle);
        m_label = map.Map(m_label);
    }

    // Set by the template.
    platform::Ref<platform::Toggle> m_toggle;
    platform::Ref<platform::Text> m_label;
};

}  // namespace TBDebug::DebugMenu
