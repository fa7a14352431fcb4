// The host the train asks while the game runs: the level flow of the game
// manager and the loaded level's values from the scenario manager.
// Passengers and prize keys are not in the game yet: none and never.
#pragma once

#include <string>

#include "game/train/TrainHost.h"

class GameTrainHost : public TrainHost {
public:
    static constexpr float DEFAULT_FUEL_MARKER = 0.9f;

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
    int NumPassengers() override { return 0; }
    int NumPassengersPerCarriage() override { return 0; }
    void CheckForBoardingPassengers() override {}
    void StartDisembark() override {}
    bool WillLevelGiveKey(int levelIndex) override {
        (void)levelIndex;
        return false;
    }
};
