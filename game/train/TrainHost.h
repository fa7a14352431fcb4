// What the train and the track furniture ask of the game around them: the
// level flow of the game manager, the current level's tuning values, the
// fuel gauge, passengers and prize keys. The game installs the host that
// forwards to its managers; tests install their own. Until one is
// installed, the default host answers for a level without passengers or
// keys, from the settings document alone.
#pragma once

#include <memory>
#include <string>

#include "gameplay/events/LevelCompleteStatus.h"

namespace platform {
class GameObject;
}

class TrainHost {
public:
    virtual ~TrainHost() = default;

    // The installed host, else the default one.
    static TrainHost& Current();
    // Null goes back to the default host.
    static void Install(std::unique_ptr<TrainHost> host);

    // The settings document's frictions; not a number when the document,
    // its train group or the key is missing.
    static float SettingsFriction();
    static float SettingsStaticFriction();

    // Level flow.
    virtual bool ThereArePassengers() = 0;
    virtual int CurrentLevelNum() = 0;
    virtual void AdvanceToNextLevel() = 0;
    virtual void ShowLevelCompleteScreen(LevelCompleteStatus status) = 0;

    // The current level's values. The frictions are not a number when
    // neither the level nor the settings give one: the train keeps its own.
    virtual float GetTrainFriction() = 0;
    virtual float GetTrainStaticFriction() = 0;
    // Share of the track (0..1) before which a dry train below the
    // threshold speed fails.
    virtual float FuelMarker() = 0;

    // The hidden fuel gauge over target, made from the template; null when
    // none could be made.
    virtual platform::GameObject* CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                  const std::string& name) = 0;

    // Passengers.
    virtual int NumPassengers() = 0;
    virtual int NumPassengersPerCarriage() = 0;
    virtual void CheckForBoardingPassengers() = 0;
    virtual void StartDisembark() = 0;

    // Prize keys: whether the level with this index awards one.
    virtual bool WillLevelGiveKey(int levelIndex) = 0;
};

// Levels without passengers or keys; the level flow only counts the level
// index in the plain preference the game manager keeps; the friction values
// come from the settings document.
class DefaultTrainHost : public TrainHost {
public:
    static constexpr const char* LEVEL_KEY = "LevelNum";
    static constexpr float DEFAULT_FUEL_MARKER = 0.9f;

    bool ThereArePassengers() override { return false; }
    int CurrentLevelNum() override;
    void AdvanceToNextLevel() override;
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override { (void)status; }
    float GetTrainFriction() override;
    float GetTrainStaticFriction() override;
    float FuelMarker() override { return DEFAULT_FUEL_MARKER; }
    platform::GameObject* CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                          const std::string& name) override;
    int NumPassengers() override { return 0; }
    int NumPassengersPerCarriage() override { return 0; }
    void CheckForBoardingPassengers() override {}
    void StartDisembark() override {}
    bool WillLevelGiveKey(int levelIndex) override {
        (void)levelIndex;
        return false;
    }
};
