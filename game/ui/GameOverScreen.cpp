/*
 * Returns the player to the start screen by replacing the stack's top.
 */
#include "game/ui/GameOverScreen.h"

#include "game/ui/GameScreenManager.h"

void GameOverScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN); }
