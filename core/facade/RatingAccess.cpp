/*
 * Asks the ratings manager to show its prompt, and does nothing when there is no manager.
 */
#include "core/facade/RatingAccess.h"

#include "core/facade/AssignIfEmpty.h"
#include "monetisation/rating/RatingsManager.h"

namespace TBCore {

Brolvane::RatingAccess::RatingAccess(std::shared_ptr<TBRating::Rating::RatingsManager> ratingsManager) {
    FacadeDetail::AssignIfEmpty(m_ratingsManager, std::move(ratingsManager));
}

void Brolvane::RatingAccess::TryShowRatingPopUp() {
    // No result comes back, so the caller can't tell whether the prompt appeared.
    if (m_ratingsManager != nullptr) m_ratingsManager->TryShowRatingsPopUp();
}

}  // namespace TBCore
