// The debug menu a scene may carry. This build ships without it: the menu
// removes its own object as soon as it starts.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBDebug::DebugMenu {

class TambleDebugMenu : public platform::Cloneable<TambleDebugMenu> {
public:
    static constexpr const char* kTypeName = "TBDebug.DebugMenu.TambleDebugMenu";

    void Start() override;
};

}  // namespace TBDebug::DebugMenu
