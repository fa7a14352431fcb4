// Base of the game's full-screen screens. The game's screens live on the
// framework's screen stack, so the stack itself is the framework's manager.
#pragma once

#include <memory>

#include "core/ui/Screen.h"
#include "core/ui/ScreenManager.h"
#include "core/ui/UIAnimator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"

namespace UI {

using ScreenManager = TBUserInterface::ScreenManager;

class Screen : public platform::Cloneable<Screen, TBUserInterface::Screen> {
public:
    static constexpr const char* kTypeName = "UI.Screen";

    // Kept for the templates; the game navigates by GameScreenManager::ScreenID.
    enum class ScreenID : int {
        NONE = 0,
        START_SCREEN = 1,
        GAMEPLAY_SCREEN = 2,
        SHOP_SCREEN = 3,
        CHALLENGES_SCREEN = 4,
        ENDLESS_CUP_SELECTION_SCREEN = 5,
        CHALLENGES_MAP_SCREEN = 6,
        XP_REWARD_SCREEN = 7,
        RESULT_SCREEN = 8,
        MULTIPLAYER_LOBBY = 9,
        MULTIPLAYER_GAMEPLAY_SCREEN = 10,
        MULTIPLAYER_GAMEOVER_SCREEN = 11,
        NUM = 12,
    };

    ScreenID m_screenID = ScreenID::NONE;
    platform::Ref<TBCore::UI::UIAnimator> m_uiAnimator;

    ScreenID GetScreenID() const { return m_screenID; }

    static constexpr auto References() { return platform::ReferenceList(&Screen::m_uiAnimator); }
};

}  // namespace UI
