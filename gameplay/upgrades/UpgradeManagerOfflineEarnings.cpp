// The registry's half of offline earnings: the stamp of the time the player
// left, the check of the time away on start and on every return, and the
// pop-up that pays it.
#include <cstdint>

#include "core/tamble/Tamble.h"
#include "core/utils/time/TimeUtils.h"
#include "gameplay/offline/OfflineEarningsPopUp.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "gameplay/upgrades/UpgradeManager.h"

namespace TBGameplay {

namespace {

int NowSeconds() { return static_cast<int>(TBCore::Utils::TimeUtils::GetEpochTimeSeconds()); }

// 32-bit seconds, wrapping as the saved stamp does, without overflow.
int SecondsBetween(int earlier, int later) {
    return static_cast<int>(static_cast<uint32_t>(int64_t{later} - int64_t{earlier}));
}

}  // namespace

void UpgradeManager::CheckOfflineEarnings() {
    const int now = NowSeconds();
    const int stamp = Tamble::GetInt(BucketGameplaySubmodule::WHILE_AWAY_TIME_STAMP, now);
    const int away = SecondsBetween(stamp, now);
    if (!(m_minTimeAway < static_cast<float>(away))) return;
    const int seconds = m_maxTimeAway < static_cast<float>(away) ? static_cast<int>(m_maxTimeAway) : away;
    if (OfflineEarningsPopUp::IsShowing()) return;
    auto* popUp = TBCore::UI::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::TEMPLATE_PATH, nullptr);
    if (popUp == nullptr) return;
    popUp->Configure(seconds, GetValue(m_offlineEarningsKey, -1), m_offlineEarningsButtonSettings);
}

void UpgradeManager::ResetOfflineTime() {
    Tamble::SetInt(BucketGameplaySubmodule::WHILE_AWAY_TIME_STAMP, NowSeconds());
}

void UpgradeManager::OnApplicationPause(bool paused) {
    if (!m_hasOfflineEarnings || !m_initialised) return;
    if (paused) {
        ResetOfflineTime();
    } else {
        CheckOfflineEarnings();
    }
}

}  // namespace TBGameplay
