#include "game/ui/GameLevelFlowServices.h"

#include <memory>
#include <utility>

#include "game/results/InterstitialManager.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/ui/GameScreenManager.h"

void GameLevelFlowServices::Install() { LevelFlowServices::Install(std::make_unique<GameLevelFlowServices>()); }

void GameLevelFlowServices::PushStartScreen() {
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
