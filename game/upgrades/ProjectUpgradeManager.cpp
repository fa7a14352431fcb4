/*
 * Turns upgrade values and settings into the numbers for power, fuel and coins. Power and fuel are
 * an upgrade's value multiplied by a factor of the current level; the coin figures come from the
 * economy settings alone. Nothing is cached here, so a result holds only for the moment of the
 * call.
 */
#include "game/upgrades/ProjectUpgradeManager.h"

#include "core/tamble/Tamble.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "settings/gamesettings/GameSettings.h"

namespace {

// Without an upgrade manager the value is 0, and power and fuel become 0 too, whatever the level's
// factor.
float UpgradeValue(const char* name) {
    const auto* upgrades = TBGameplay::UpgradeManager::Instance();
    return upgrades != nullptr ? upgrades->GetValue(name) : 0.0f;
}

using EconomySettings = TBGameSettings::GameSettings::GameSettings::EconomySettings;

// The group's own defaults when the document has none.
std::shared_ptr<const EconomySettings> Economy() {
    return Tamble::GetSettingsGroup(&Tamble::GameSettings::economySettings);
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

float ProjectUpgradeManager::GetLevelCoinValue(int levelIndex) {
    const auto economy = Economy();
    // Linear in the index: a base of 10 and an increment of 5 give 10 at index 0 and 25 at index
    // 3.
    return economy->levelCoinValueBase + economy->levelCoinValueInc * static_cast<float>(levelIndex);
}

float ProjectUpgradeManager::GetPercentageForLoss() { return Economy()->percentageWhenLost; }
