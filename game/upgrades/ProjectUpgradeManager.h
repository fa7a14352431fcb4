// The game's upgrades as the train uses them: engine power and fuel capacity
// for the level that is loaded; and the coin values of the results.
#pragma once

#include "core/utils/behaviours/MonoSingleton.h"

class ProjectUpgradeManager : public TBCore::Utils::MonoSingleton<ProjectUpgradeManager> {
public:
    enum class UpgradeType : int { OFFLINE_EARNINGS = 0, FUEL = 1, POWER = 2 };

    static constexpr const char* kTypeName = "ProjectUpgradeManager";

    void Init() override {}

    // The upgrade's current value times the loaded level's factor (1 before
    // any level is loaded).
    static float GetPowerLevel();
    static float GetFuelCapacity();

    // The economy of the results, from the settings (defaults without them):
    // the coins of the level at levelIndex (0-based) for the whole track,
    // and the share of them a lost level keeps.
    static float GetLevelCoinValue(int levelIndex);
    static float GetPercentageForLoss();
};
