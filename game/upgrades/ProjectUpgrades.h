// The game's upgrade names: the keys of the upgrade registry and the
// sub-keys of their saved levels.
#pragma once

class ProjectUpgrades {
public:
    ProjectUpgrades() = delete;

    static constexpr const char* POWER = "Upgrades.Power";
    static constexpr const char* OFFLINE_EARNINGS = "Upgrades.OfflineEarnings";
    static constexpr const char* FUEL = "Upgrades.Fuel";
};
