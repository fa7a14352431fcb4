#include "game/ui/GameLevelFlowServices.h"

#include <memory>
#include <utility>

#include "game/level/GameManager.h"
#include "game/results/InterstitialManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/ui/GameScreenManager.h"

void GameLevelFlowServices::Install() { LevelFlowServices::Install(std::make_unique<GameLevelFlowServices>()); }

// The game manager's canvas may be set after it handed over its canvas, so
// the screens take it again before the first one is made.
void GameLevelFlowServices::PushStartScreen() {
    if (GameManager* game = GameManager::Existing(); game != nullptr && game->m_canvas) {
        SetRootCanvas(game->m_canvas.Get());
    }
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN);
}

void GameLevelFlowServices::ShowLevelCompleteScreen(LevelCompleteStatus status) {
    DefaultLevelFlowServices::ShowLevelCompleteScreen(status);
    auto* results = dynamic_cast<LevelCompleteScreen*>(
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE));
    if (results != nullptr) results->Config(status);
}

void GameLevelFlowServices::TryShowInterstitial(const std::string& location, std::function<void()> finished) {
    InterstitialManager::Instance()->TryShowAd(location, std::move(finished));
}
