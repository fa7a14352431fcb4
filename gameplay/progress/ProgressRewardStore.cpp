/*
 * Answers progress questions from two sources: the game settings give the switch and the percent a
 * level adds, while the saved percent is read and written under the cosmetic's client ID. Nothing
 * is cached here, so each call asks Tamble again. Adding a level's increase to the saved percent
 * is left to the caller, as is raising the fill events.
 */
#include "gameplay/progress/ProgressRewardStore.h"

#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBGameplay {

namespace {

// Constant initialisation makes both events ready before any dynamic initialiser runs, so the
// references below can bind to them.
constinit TBCore::Events::NeverDestroyed<ProgressRewardStore::BasicDelegate> s_fillStarted;
constinit TBCore::Events::NeverDestroyed<ProgressRewardStore::StringDelegate> s_fillEnded;

auto RewardSettings() {
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    return TBGameSettings::GameSettings::GroupOrDefaults(gameplay->progressRewardSettings);
}

}  // namespace

ProgressRewardStore::BasicDelegate& ProgressRewardStore::ItemFillStartedEvent = s_fillStarted.Get();
ProgressRewardStore::StringDelegate& ProgressRewardStore::ItemFillEndedEvent = s_fillEnded.Get();

bool ProgressRewardStore::IsEnabled() {
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    return gameplay->progressRewardSettings != nullptr && gameplay->progressRewardSettings->isEnabled;
}

float ProgressRewardStore::GetRewardProgressFromClientID(const std::string& clientID) {
    return Tamble::GetFloat(BucketGameplaySubmodule::PROGRESS_REWARD_CURRENT_PERCENT, 0.0f, clientID);
}

void ProgressRewardStore::SetNewProgressForClientID(const std::string& clientID, float progress) {
    // No clamping here: 80 plus 35 is passed on as 115, which still meets the target because the
    // unlock test uses >=.
    Tamble::SetFloat(BucketGameplaySubmodule::PROGRESS_REWARD_CURRENT_PERCENT, progress, clientID);
}

bool ProgressRewardStore::HasProgressedEnoughToUnlock(const std::string& clientID) {
    return GetRewardProgressFromClientID(clientID) >= TARGET_PERCENT;
}

int ProgressRewardStore::GetRewardIncreaseForLevel(int levelCompletionIndex) {
    const auto settings = RewardSettings();
    const auto& overrides = settings->progressTowardsRewardOverride;
    if (overrides && levelCompletionIndex >= 0 && levelCompletionIndex < static_cast<int>(overrides->size())) {
        const int entry = (*overrides)[static_cast<size_t>(levelCompletionIndex)];
        // Zero is a real override, a level that adds nothing. With overrides {20, -1} and a
        // default of 10, index 0 gives 20, while 1 and 2 give 10.
        if (entry >= 0) return entry;
    }
    return GetDefaultReward();
}

int ProgressRewardStore::GetDefaultReward() { return RewardSettings()->progressTowardsRewardDefault; }

}  // namespace TBGameplay
