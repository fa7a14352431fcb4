// The debug menu a scene may carry. This build ships without it: the menu
// removes its own object as soon as it starts.
#pragma once

#include <memory>

#include "platform/Component.h"

namespace TBDebug::DebugMenu {

class TambleDebugMenu : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugMenu";

    void Start() override;

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<TambleDebugMenu>(*this); }
};

}  // namespace TBDebug::DebugMenu
