// The level the train asks about while the game runs: the level flow of the
// game manager and the loaded level's values from the scenario manager.
// Once the game manager is gone the defaults answer.
#pragma once

#include <string>

#include "game/context/TrainLevel.h"
#include "platform/objects/Ref.h"

class GameManager;

class GameTrainLevel : public TrainLevel {
public:
    explicit GameTrainLevel(GameManager& game);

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

private:
    platform::Ref<GameManager> m_game;
};
