// The game's debug page for the debug menu. It has no fields and does
// nothing; this build ships without the menu.
#pragma once

#include <memory>

#include "platform/Component.h"

class ProjectDebugPageCreator : public platform::Component {
public:
    static constexpr const char* kTypeName = "ProjectDebugPageCreator";

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<ProjectDebugPageCreator>(*this); }
};
