// Covers the screen while a rewarded video is slow to come: asks the advert
// manager for a new show attempt at the settings' interval, never two at once,
// stops asking after the settings' duration and, when the last attempt never
// reports back, asks to be removed after the overtime. Counts real time, so
// the game's time scale does not stop it; every duration is read afresh each
// frame from the ad settings' rewardAdBlockerSettings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"

namespace TBGameSettings::GameSettings {
class RewardAdBlockerSettings;
}

namespace TBCore::UI {

class RewardAdBlocker : public platform::Cloneable<RewardAdBlocker, PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBCore.UI.RewardAdBlocker";
    static constexpr int64_t MIN_OVERTIME_TO_KILL_MS = 1000;

    // Implemented by the advert manager.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // One more show attempt for the pending rewarded video.
        virtual void RetryRewardVideo() = 0;
        // Remove the blocker and report the failure to the requester.
        virtual void KillRewardAdBlocker() = 0;
    };

    // The delegate must outlive the blocker, or clear it with Init(nullptr).
    void Init(IDelegate* del) { m_delegate = del; }
    void AdShowFailed();
    bool IsFinished() const { return m_finished; }

    void Update() override;
    std::string GetTypeName() const override { return kTypeName; }

    RewardAdBlocker() = default;
    // A copy starts its own count.
    RewardAdBlocker(const RewardAdBlocker& other) : Cloneable(other) {}

private:
    void RetryShow();
    void CountOvertime(int64_t overtimeToKill, double realDelta);
    void CountAttempts(const TBGameSettings::GameSettings::RewardAdBlockerSettings& settings, double realDelta);

    IDelegate* m_delegate = nullptr;
    double m_closeTimer = 0.0;
    double m_pingTimer = 0.0;
    double m_overtimeTimer = 0.0;
    bool m_finished = false;
    bool m_pendingRetry = false;
    bool m_pendingFinish = false;
    // The advert manager's first attempt is under way when the blocker shows.
    bool m_waitingOnShowAttemptCallback = true;
};

}  // namespace TBCore::UI
