// What the train, the track furniture and the screens need of the level
// being played: its index, whether it carries passengers, advancing past
// it, ending it with a status, its train frictions, its fuel marker and the
// train's fuel gauge. Without the game's level: no passengers, the index is
// the plain preference the game manager keeps, ending shows nothing, the
// frictions come from the settings document and the marker is 0.9.
#pragma once

#include <string>

#include "gameplay/events/LevelCompleteStatus.h"

namespace platform {
class GameObject;
}

class TrainLevel {
public:
    static constexpr const char* LEVEL_KEY = "LevelNum";
    static constexpr float DEFAULT_FUEL_MARKER = 0.9f;

    virtual ~TrainLevel() = default;

    // The settings document's frictions; not a number when the document,
    // its train group or the key is missing.
    static float SettingsFriction();
    static float SettingsStaticFriction();

    virtual bool ThereArePassengers() { return false; }
    virtual int CurrentLevelNum();
    virtual void AdvanceToNextLevel();
    // The level's end: the level flow that leads to the results.
    virtual void ShowLevelCompleteScreen(LevelCompleteStatus status) { (void)status; }

    // Not a number when neither the level nor the settings give one: the
    // train keeps its own.
    virtual float GetTrainFriction() { return SettingsFriction(); }
    virtual float GetTrainStaticFriction() { return SettingsStaticFriction(); }
    // Share of the track (0..1) before which a dry train below the
    // threshold speed fails.
    virtual float FuelMarker() { return DEFAULT_FUEL_MARKER; }

    // The hidden fuel gauge over target, made from the template; null when
    // none could be made.
    virtual platform::GameObject* CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                  const std::string& name);
};
