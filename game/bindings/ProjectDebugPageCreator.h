// The game's debug page for the debug menu. It has no fields and does
// nothing; this build ships without the menu.
#pragma once

#include "platform/objects/Cloneable.h"

class ProjectDebugPageCreator : public platform::Cloneable<ProjectDebugPageCreator> {
public:
    static constexpr const char* kTypeName = "ProjectDebugPageCreator";
};
