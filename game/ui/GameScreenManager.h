// The game's table of screen templates, by screen id, and shortcuts that
// push or replace them on the screen stack.
#pragma once

#include <array>
#include <string>

#include "game/ui/Screen.h"

class GameScreenManager {
public:
    enum class ScreenID : int {
        NONE = 0,
        START_SCREEN = 1,
        GAMEPLAY_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5,
    };

    static constexpr std::array<const char*, 6> ScreenNames = {
        "NONE",
        "Prefabs/battle screens/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/battle screens/Screens/LevelCompleteScreen",
        "Prefabs/Screens/GameOverScreenn",
        "Prefabs/Screens/LevelSelectScreen",
    };

    GameScreenManager() = delete;

    // "NONE" for an id outside the table.
    static std::string GetScreenName(ScreenID screen);
    // The new screen; null when the path holds no screen (nothing changes).
    static UI::Screen* PushScreen(ScreenID screen, bool pushBehind = false);
    // As PushScreen; on an empty stack the new screen is simply pushed.
    static UI::Screen* ReplaceScreen(ScreenID screen, bool pushBehind = false);
    // Ignored while fewer than two screens are on the stack.
    static void PopScreen();
};
