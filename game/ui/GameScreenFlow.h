// The level flow's screens on the game's screen stack: the start screen is
// pushed first and replaces the top later, the results replace the top and are configured with the outcome,
// and interstitials go through the interstitial manager.
#pragma once

#include "game/context/ScreenFlow.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/Ref.h"

class GameScreenFlow : public ScreenFlow {
public:
    // canvas: the game's screen canvas, or null to leave the stack's own.
    explicit GameScreenFlow(platform::Canvas* canvas = nullptr);

    void PushStartScreen() override;
    void ReplaceWithStartScreen() override;
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override;
    // The progress-reward pop-up after a win; calls back once.
    void TryDoUnlockFlow(int levelNum, ProgressCallback callback) override;
    // Continues exactly once.
    void TryShowInterstitial(const std::string& location, std::function<void()> finished) override;

private:
    platform::Ref<platform::Canvas> m_canvas;
};
