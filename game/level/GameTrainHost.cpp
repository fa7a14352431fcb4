#include "game/level/GameTrainHost.h"

#include <limits>

#include "game/level/GameManager.h"
#include "game/hud/UnitHUD.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"

bool GameTrainHost::ThereArePassengers() {
    GameManager* game = GameManager::Existing();
    return game != nullptr && game->ThereArePassengers();
}

int GameTrainHost::CurrentLevelNum() {
    GameManager* game = GameManager::Existing();
    return game != nullptr ? game->CurrentLevelNum() : 0;
}

void GameTrainHost::AdvanceToNextLevel() {
    if (GameManager* game = GameManager::Existing()) game->AdvanceToNextLevel();
}

void GameTrainHost::ShowLevelCompleteScreen(LevelCompleteStatus status) {
    if (GameManager* game = GameManager::Existing()) game->ShowLevelCompleteScreen(status);
}

float GameTrainHost::GetTrainFriction() {
    const auto* scenarios = ScenarioManager::Instance();
    return scenarios != nullptr ? scenarios->GetTrainFriction() : std::numeric_limits<float>::quiet_NaN();
}

float GameTrainHost::GetTrainStaticFriction() {
    const auto* scenarios = ScenarioManager::Instance();
    return scenarios != nullptr ? scenarios->GetTrainStaticFriction() : std::numeric_limits<float>::quiet_NaN();
}

float GameTrainHost::FuelMarker() {
    const auto* scenarios = ScenarioManager::Instance();
    const auto level = scenarios != nullptr ? scenarios->GetCurrentScenario() : nullptr;
    return level != nullptr ? level->fuelMarker : DEFAULT_FUEL_MARKER;
}

platform::GameObject* GameTrainHost::CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                     const std::string& name) {
    GameManager* game = GameManager::Existing();
    platform::GameObject* gauge = platform::Instantiate(templatePath, game != nullptr ? game->UnitHUDParent() : nullptr);
    if (gauge == nullptr) return nullptr;
    // The gauge floats over its target, hidden until the train shows it.
    if (auto* hud = gauge->GetComponent<UnitHUD>()) hud->Init(target, name, false);
    else gauge->SetActive(false);
    return gauge;
}
