/*
 * Steps the blocker through its phases, one Update at a time, with AdShowFailed as the answer to
 * an attempt. CountAttempts runs until the duration is over, m_pendingFinish then hands over to
 * CountOvertime, and m_finished stops the counting. m_waitingOnShowAttemptCallback links the two
 * sides: it is raised by each retry and lowered by a failure.
 */
#include "core/ui/RewardAdBlocker.h"

#include <algorithm>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBCore::UI {

namespace {

double Seconds(int64_t millis) { return static_cast<double>(millis) / 1000.0; }

}  // namespace

// After the duration a failure ends the wait; before it, a retry that fell due during the attempt
// starts at once.
void RewardAdBlocker::AdShowFailed() {
    m_waitingOnShowAttemptCallback = false;
    if (m_pendingFinish) {
        m_finished = true;
    } else if (m_pendingRetry) {
        RetryShow();
    }
}

void RewardAdBlocker::Update() {
    const Brolvane::GameSettingsAccess* access = Brolvane::GameSettings();
    const auto settings = access != nullptr ? access->GetGameSettings() : nullptr;
    if (settings == nullptr || m_delegate == nullptr) return;
    const auto adSettings = settings->GetAdSettings();
    if (adSettings == nullptr) return;
    if (m_finished) return;
    const double realDelta = platform::Time::unscaledDeltaTime();
    if (m_pendingFinish) {
        const auto& group = adSettings->rewardAdBlockerSettings;
        CountOvertime(group != nullptr ? group->overtimeToKill : MIN_OVERTIME_TO_KILL_MS, realDelta);
        return;
    }
    if (adSettings->rewardAdBlockerSettings != nullptr) CountAttempts(*adSettings->rewardAdBlockerSettings, realDelta);
}

void RewardAdBlocker::RetryShow() {
    m_pingTimer = 0.0;
    m_pendingRetry = false;
    m_waitingOnShowAttemptCallback = true;
    m_delegate->RetryRewardVideo();
}

void RewardAdBlocker::CountOvertime(int64_t overtimeToKill, double realDelta) {
    m_overtimeTimer += realDelta;
    // The minimum wins over a smaller setting: 250 gives max(1000, 250), so 1.0 second.
    if (m_overtimeTimer >= Seconds(std::max(MIN_OVERTIME_TO_KILL_MS, overtimeToKill))) m_delegate->KillRewardAdBlocker();
}

void RewardAdBlocker::CountAttempts(const TBGameSettings::GameSettings::RewardAdBlockerSettings& settings,
                                    double realDelta) {
    m_closeTimer += realDelta;
    m_pingTimer += realDelta;
    if (m_closeTimer >= Seconds(settings.duration)) {
        // An open attempt becomes the last one; otherwise one final attempt is started. Either way
        // its failure now finishes the blocker.
        if (m_waitingOnShowAttemptCallback) {
            m_pendingRetry = false;
        } else {
            RetryShow();
        }
        m_pendingFinish = true;
    } else if (m_pingTimer >= Seconds(settings.retryInterval)) {
        if (!m_waitingOnShowAttemptCallback) {
            RetryShow();
        } else {
            m_pendingRetry = true;
        }
    }
}

}  // namespace TBCore::UI
