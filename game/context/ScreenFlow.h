// Screens and results as the level flow asks for them: the screen stack's
// canvas, the start screen, the results screen for a status, the
// interstitial around the results and the progress-reward unlock flow.
// Without the game's screens: the screen stack still gets its canvas, no
// screen is made, the progress pop-up is not shown and no interstitial plays.
#pragma once

#include <functional>
#include <string>

#include "gameplay/events/LevelCompleteStatus.h"

namespace platform {
class Canvas;
}

class ScreenFlow {
public:
    // How the progress-reward pop-up ended.
    enum class ProgressResult : int { AdRewardShown = 0, RewardRejected = 1, RewardInProgress = 2, PopupNotShown = 3 };
    using ProgressCallback = std::function<void(ProgressResult)>;

    static constexpr const char* BEFORE_RESULTS = "before_results";

    virtual ~ScreenFlow() = default;

    // To the framework's screen manager, whose canvas world-anchored
    // interface elements default to. Null changes nothing.
    virtual void SetRootCanvas(platform::Canvas* canvas);
    virtual void PushStartScreen() {}
    // The start screen replaces the top screen.
    virtual void ReplaceWithStartScreen() {}
    // The results screen replaces the top screen, configured for status.
    virtual void ShowLevelCompleteScreen(LevelCompleteStatus status) { (void)status; }
    // After a win: may show the progress-reward pop-up; calls back once.
    virtual void TryDoUnlockFlow(int levelNum, ProgressCallback callback);
    // Calls finished once the interstitial flow at location is over.
    virtual void TryShowInterstitial(const std::string& location, std::function<void()> finished);
};
