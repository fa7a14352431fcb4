// The level-select screen of the screen table. The game never opens it; it
// has no behaviour beyond the screen base's.
#pragma once

#include "game/ui/Screen.h"
#include "platform/objects/Cloneable.h"

class LevelSelectScreen : public platform::Cloneable<LevelSelectScreen, UI::Screen> {
public:
    static constexpr const char* kTypeName = "LevelSelectScreen";
};
