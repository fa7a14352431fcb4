// What the level flow asks of the parts of the game built around it: the
// screens, the progress reward, the interstitial before the results, the
// passengers and the follow camera. The game manager reaches them only
// through the installed services, so each part can take its place over the
// simplest behaviour the defaults give: screens are recorded, the progress
// pop-up is not shown, no interstitial plays, there are no passengers and
// the camera is not moved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/events/LevelCompleteStatus.h"

namespace platform {
class Canvas;
}
class Train;

class LevelFlowServices {
public:
    // How the progress-reward pop-up ended.
    enum class ProgressResult : int { AdRewardShown = 0, RewardRejected = 1, RewardInProgress = 2, PopupNotShown = 3 };
    using ProgressCallback = std::function<void(ProgressResult)>;

    static constexpr const char* BEFORE_RESULTS = "before_results";

    virtual ~LevelFlowServices() = default;

    // The installed services, else the defaults.
    static LevelFlowServices& Current();
    // Null goes back to the defaults.
    static void Install(std::unique_ptr<LevelFlowServices> services);

    // Screens. The root canvas is handed over when the game manager is made.
    virtual void SetRootCanvas(platform::Canvas* canvas) = 0;
    virtual void PushStartScreen() = 0;
    // The results screen replaces the top screen, configured for status.
    virtual void ShowLevelCompleteScreen(LevelCompleteStatus status) = 0;

    // After a win: may show the progress-reward pop-up; calls back once.
    virtual void TryDoUnlockFlow(int levelNum, ProgressCallback callback) = 0;
    // Calls finished once the interstitial flow at location is over.
    virtual void TryShowInterstitial(const std::string& location, std::function<void()> finished) = 0;

    // Passengers.
    virtual void GetNumPassengers() = 0;
    virtual void ClearAllPassengers() = 0;
    virtual void SpawnPassengers(Train& train) = 0;

    // Points the follow camera at a new train.
    virtual void InitFollowCarriage(Train& train, bool resetCamera) = 0;
};

// The simplest behaviour of each part; keeps what was asked of the screens.
class DefaultLevelFlowServices : public LevelFlowServices {
public:
    struct ScreenRequest {
        enum class Kind { START_SCREEN, LEVEL_COMPLETE } kind;
        LevelCompleteStatus status = LevelCompleteStatus::LEVEL_FAIL;
    };

    // To the framework's screen manager, whose canvas world-anchored
    // interface elements default to.
    void SetRootCanvas(platform::Canvas* canvas) override;
    void PushStartScreen() override;
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override;
    void TryDoUnlockFlow(int levelNum, ProgressCallback callback) override;
    void TryShowInterstitial(const std::string& location, std::function<void()> finished) override;
    void GetNumPassengers() override {}
    void ClearAllPassengers() override {}
    void SpawnPassengers(Train& train) override { (void)train; }
    // To the follow camera on the game manager's camera object, when there is one.
    void InitFollowCarriage(Train& train, bool resetCamera) override;

    const std::vector<ScreenRequest>& GetScreenRequests() const { return m_screenRequests; }

private:
    std::vector<ScreenRequest> m_screenRequests;
};
