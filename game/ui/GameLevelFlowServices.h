// The level flow's screens on the game's screen stack: the start screen is
// pushed, the results replace the top and are configured with the outcome.
#pragma once

#include "game/level/LevelFlowServices.h"

class GameLevelFlowServices : public DefaultLevelFlowServices {
public:
    // Installs the game's services for the level flow.
    static void Install();

    void PushStartScreen() override;
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override;
    // Through the interstitial manager, which continues exactly once.
    void TryShowInterstitial(const std::string& location, std::function<void()> finished) override;
};
