/*
 * Turns a screen id into a template path and hands it to the framework's screen manager. Without a
 * manager, or for NONE, pushing and replacing leave the stack alone and return null.
 */
#include "game/ui/GameScreenManager.h"

namespace {

UI::Screen* AsGameScreen(TBUserInterface::Screen* screen) { return dynamic_cast<UI::Screen*>(screen); }

}  // namespace

std::string GameScreenManager::GetScreenName(ScreenID screen) {
    // The unsigned cast turns a negative id into a huge index, so one upper bound check catches
    // both ends.
    const auto index = static_cast<size_t>(screen);
    return index < ScreenNames.size() ? ScreenNames[index] : ScreenNames[0];
}

UI::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    if (screens == nullptr || screen == ScreenID::NONE) return nullptr;
    return AsGameScreen(screens->PushScreen(GetScreenName(screen), pushBehind));
}

UI::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    if (screens == nullptr || screen == ScreenID::NONE) return nullptr;
    // pushBehind is dropped here, as an empty stack has nothing to go behind.
    if (screens->GetScreenStackCount() == 0) return AsGameScreen(screens->PushScreen(GetScreenName(screen), false));
    return AsGameScreen(screens->ReplaceScreen(GetScreenName(screen), pushBehind));
}

void GameScreenManager::PopScreen() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    // Keeps the last screen in place, so popping here cannot empty the stack.
    if (screens == nullptr || screens->GetScreenStackCount() < 2) return;
    screens->PopScreen();
}
