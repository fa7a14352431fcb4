// The registry's half of offline earnings: the stamp of the time the player
// left and the check of the time away.
#include "core/tamble/Tamble.h"
#include "core/utils/TimeUtils.h"
#include "game/savedata/GameBuckets.h"
#include "gameplay/upgrades/UpgradeManager.h"

namespace TBGameplay {

namespace {

int NowSeconds() { return static_cast<int>(TBCore::Utils::TimeUtils::GetEpochTimeSeconds()); }

}  // namespace

// The time away is paid by the offline-earnings pop-up, which comes with the
// rest of offline earnings; until then nothing is paid.
void UpgradeManager::CheckOfflineEarnings() {}

void UpgradeManager::ResetOfflineTime() {
    Tamble::SetInt(BucketGameplaySubmodule::WHILE_AWAY_TIME_STAMP, NowSeconds());
}

}  // namespace TBGameplay
