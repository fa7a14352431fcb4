#include "game/upgrades/ProjectUpgradeManager.h"

#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/upgrades/UpgradeManager.h"

namespace {

float UpgradeValue(const char* name) {
    const auto* upgrades = TBGameplay::UpgradeManager::Instance();
    return upgrades != nullptr ? upgrades->GetValue(name) : 0.0f;
}

std::shared_ptr<GameRequests::Level> LoadedLevel() {
    const auto* scenarios = ScenarioManager::Instance();
    return scenarios != nullptr ? scenarios->GetCurrentScenario() : nullptr;
}

}  // namespace

float ProjectUpgradeManager::GetPowerLevel() {
    const auto level = LoadedLevel();
    const float factor = level != nullptr ? level->powerManipulator : 1.0f;
    return factor * UpgradeValue(ProjectUpgrades::POWER);
}

float ProjectUpgradeManager::GetFuelCapacity() {
    const auto level = LoadedLevel();
    const float factor = level != nullptr ? level->fuelManipulator : 1.0f;
    return factor * UpgradeValue(ProjectUpgrades::FUEL);
}
