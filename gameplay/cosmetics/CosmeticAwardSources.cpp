/*
 * Answers each question from the current settings or the save store and caches nothing, so a
 * settings change counts from the next call on.
 */
#include "gameplay/cosmetics/CosmeticAwardSources.h"

#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBGameplay {

namespace {

using TBGameSettings::GameSettings::GroupOrDefaults;

auto CurrentGameplaySettings() { return Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings); }

}  // namespace

bool CosmeticAwardSources::IsPrizeBoxEnabled() {
    return GroupOrDefaults(CurrentGameplaySettings()->prizeBoxSettings)->enabled;
}

bool CosmeticAwardSources::IsProgressRewardEnabled() {
    return GroupOrDefaults(CurrentGameplaySettings()->progressRewardSettings)->isEnabled;
}

float CosmeticAwardSources::GetRewardProgress(const std::string& clientID) {
    // The client id serves as the sub-key, which gives each cosmetic its own percent under one
    // shared key.
    return Tamble::GetFloat(BucketGameplaySubmodule::PROGRESS_REWARD_CURRENT_PERCENT, 0.0f, clientID);
}

}  // namespace TBGameplay
