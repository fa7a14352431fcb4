/*
 * Decides whether the rate-us pop-up may appear and opens it from the delegate's template. The
 * saved shown flag links the two steps: MayAsk reads it first, and TryShowRatingsPopUp sets it
 * after a successful opening.
 */
#include "monetisation/rating/RatingsManager.h"

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpBase.h"
#include "monetisation/rating/RatePopUp.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsExtensions.h"

namespace TBRating::Rating {

using TBCore::SaveData::BucketRating;

void RatingsManager::TryShowRatingsPopUp() {
    if (!MayAsk()) return;
    if (m_delegate == nullptr) return;
    const std::optional<std::string> path = m_delegate->GetRatingTemplateObject();
    if (!path) return;
    if (TBCore::UI::PopUpBase::ShowPopup<UI::RatePopUp>(*path, nullptr) == nullptr) return;
    Tamble::SetBool(BucketRating::RATING_SHOWN, true);
}

// Missing use statistics count as a refusal, but nothing is saved, so a later call can still ask.
bool RatingsManager::MayAsk() {
    if (Tamble::GetBool(BucketRating::RATING_SHOWN)) return false;
    const auto ratings = Tamble::GetSettingsGroup(&Tamble::GameSettings::ratingsSettings);
    if (!TBGameSettings::GameSettings::RatingExtension::GetRatingEnabled(ratings.get())) return false;
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    const auto stats = core != nullptr ? core->GetUseStats() : nullptr;
    if (stats == nullptr) return false;
    if (stats->GetHasBeenUpdated()) return false;
    // The limit is inclusive: with showAfterXGames at 5, 4 plays are refused and 5 pass.
    return stats->GetTotalNumberOfPlays() >= ratings->showAfterXGames;
}

}  // namespace TBRating::Rating
