// A line of text on the debug menu. It holds what the editor set and does
// nothing itself; this build ships without the menu.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Graphics.h"
#include "platform/Lifetime.h"
#include "platform/Ref.h"

namespace TBDebug::DebugMenu {

class TambleDebugText : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugText";

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<TambleDebugText>(*this); }
    void RemapReferences(const platform::CloneMap& map) override { m_text = map.Map(m_text); }

    // Set by the template.
    platform::Ref<platform::Text> m_text;
};

}  // namespace TBDebug::DebugMenu
