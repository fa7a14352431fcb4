/*
 * Passes the train's questions on to whoever holds the answer. Level flow goes to the game manager
 * through a reference that tests false once the manager is gone, while friction and the fuel
 * marker come from the scenario manager, looked up afresh on every call. So a newly loaded level
 * takes effect without this object being told, and a missing manager gives a fallback value or no
 * action.
 */
#include "game/level/GameTrainLevel.h"

#include <limits>

#include "game/hud/UnitHUD.h"
#include "game/level/GameManager.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

GameTrainLevel::GameTrainLevel(GameManager& game) : m_game(game) {}

bool GameTrainLevel::ThereArePassengers() { return m_game && m_game->ThereArePassengers(); }

int GameTrainLevel::CurrentLevelNum() { return m_game ? m_game->CurrentLevelNum() : 0; }

void GameTrainLevel::AdvanceToNextLevel() {
    if (GameManager* game = m_game.Get()) game->AdvanceToNextLevel();
}

void GameTrainLevel::ShowLevelCompleteScreen(LevelCompleteStatus status) {
    if (GameManager* game = m_game.Get()) game->ShowLevelCompleteScreen(status);
}

float GameTrainLevel::GetTrainFriction() {
    const auto* scenarios = ScenarioManager::Instance();
    // Not a number means there is no value. It compares unequal even to itself, so a caller must
    // test it with std::isnan.
    return scenarios != nullptr ? scenarios->GetTrainFriction() : std::numeric_limits<float>::quiet_NaN();
}

float GameTrainLevel::GetTrainStaticFriction() {
    const auto* scenarios = ScenarioManager::Instance();
    return scenarios != nullptr ? scenarios->GetTrainStaticFriction() : std::numeric_limits<float>::quiet_NaN();
}

float GameTrainLevel::FuelMarker() {
    const auto* scenarios = ScenarioManager::Instance();
    // Holding the shared pointer keeps the level's record alive while its marker is read.
    const auto level = scenarios != nullptr ? scenarios->GetCurrentScenario() : nullptr;
    return level != nullptr ? level->fuelMarker : DEFAULT_FUEL_MARKER;
}

platform::GameObject* GameTrainLevel::CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                      const std::string& name) {
    GameManager* game = m_game.Get();
    platform::GameObject* gauge = platform::Instantiate(templatePath, game != nullptr ? game->UnitHUDParent() : nullptr);
    // A null result means there is no gauge, so the caller has to check for it.
    if (gauge == nullptr) return nullptr;
    // The gauge floats over its target, hidden until the train shows it.
    if (auto* hud = gauge->GetComponent<UnitHUD>()) hud->Init(target, name, false);
    else gauge->SetActive(false);
    return gauge;
}
