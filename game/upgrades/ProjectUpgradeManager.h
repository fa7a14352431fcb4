// The game's upgrades as the train uses them: engine power and fuel capacity
// for the level that is loaded.
#pragma once

#include "core/utils/MonoSingleton.h"

class ProjectUpgradeManager : public TBCore::Utils::MonoSingleton<ProjectUpgradeManager> {
public:
    enum class UpgradeType : int { OFFLINE_EARNINGS = 0, FUEL = 1, POWER = 2 };

    static constexpr const char* kTypeName = "ProjectUpgradeManager";

    void Init() override {}

    // The upgrade's current value times the loaded level's factor (1 before
    // any level is loaded).
    static float GetPowerLevel();
    static float GetFuelCapacity();
};
