// The game-over screen of the screen table. The game never opens it; its
// button goes back to the start screen.
#pragma once

#include "game/ui/Screen.h"
#include "platform/objects/Cloneable.h"

class GameOverScreen : public platform::Cloneable<GameOverScreen, UI::Screen> {
public:
    static constexpr const char* kTypeName = "GameOverScreen";

    // Replaces this screen with the start screen.
    void ResetGame();
};
