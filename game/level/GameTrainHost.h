// The host the train asks while the game runs: the level flow of the game
// manager and the loaded level's values from the scenario manager.
// Passengers and prize keys are not in the game yet: the default host's
// none and never stand.
#pragma once

#include <string>

#include "game/train/TrainHost.h"

class GameTrainHost : public DefaultTrainHost {
public:
    bool ThereArePassengers() override;
    int CurrentLevelNum() override;
    void AdvanceToNextLevel() override;
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override;
    float GetTrainFriction() override;
    float GetTrainStaticFriction() override;
    float FuelMarker() override;
    // Hidden, under the game manager's world HUD parent.
    platform::GameObject* CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                          const std::string& name) override;
};
