#include "gameplay/cosmetics/CosmeticAwardSources.h"

#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBGameplay {

namespace {

using GameSettings = TBGameSettings::GameSettings::GameSettings;

std::shared_ptr<GameSettings::GameplaySettings> CurrentGameplaySettings() {
    const std::shared_ptr<GameSettings> settings = Tamble::GetGameSettings();
    return settings == nullptr ? nullptr : settings->gameplaySettings;
}

}  // namespace

bool CosmeticAwardSources::IsPrizeBoxEnabled() {
    const auto gameplay = CurrentGameplaySettings();
    return gameplay != nullptr && gameplay->prizeBoxSettings != nullptr && gameplay->prizeBoxSettings->enabled;
}

bool CosmeticAwardSources::IsProgressRewardEnabled() {
    const auto gameplay = CurrentGameplaySettings();
    return gameplay != nullptr && gameplay->progressRewardSettings != nullptr &&
           gameplay->progressRewardSettings->isEnabled;
}

float CosmeticAwardSources::GetRewardProgress(const std::string& clientID) {
    return Tamble::GetFloat(BucketGameplaySubmodule::PROGRESS_REWARD_CURRENT_PERCENT, 0.0f, clientID);
}

}  // namespace TBGameplay
