/*
 * Passes the level flow's requests on to the screen stack, the progress rewards and the
 * interstitials. The class itself keeps only the canvas reference, and callbacks are moved into
 * the managers, which decide when to run them.
 */
#include "game/ui/GameScreenFlow.h"

#include <utility>

#include "game/results/InterstitialManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/results/ProgressRewardManager.h"
#include "game/ui/GameScreenManager.h"

GameScreenFlow::GameScreenFlow(platform::Canvas* canvas) : m_canvas(canvas) {}

// The game manager may have handed the stack no canvas when it was made, so
// the stack takes the game's again before the first screen.
void GameScreenFlow::PushStartScreen() {
    if (m_canvas) SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN);
}

void GameScreenFlow::ReplaceWithStartScreen() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN);
}

void GameScreenFlow::ShowLevelCompleteScreen(LevelCompleteStatus status) {
    // The cast gives null both when no screen was made and when the screen is of another type; the
    // outcome is then not passed on.
    auto* results = dynamic_cast<LevelCompleteScreen*>(
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE));
    if (results != nullptr) results->Config(status);
}

// TryDoUnlockFlow converts between these enums by number, so a value changed in one needs the same
// number in the other.
static_assert(static_cast<int>(ProgressRewardManager::Result::PopupNotShown) ==
              static_cast<int>(ScreenFlow::ProgressResult::PopupNotShown));

void GameScreenFlow::TryDoUnlockFlow(int levelNum, ProgressCallback callback) {
    ProgressRewardManager::TryDoUnlockFlow(levelNum, [callback = std::move(callback)](ProgressRewardManager::Result result) {
        // The caller may pass an empty callback, and calling an empty std::function throws.
        if (callback) callback(static_cast<ProgressResult>(result));
    });
}

void GameScreenFlow::TryShowInterstitial(const std::string& location, std::function<void()> finished) {
    InterstitialManager::Instance()->TryShowAd(location, std::move(finished));
}
