// The rating manager is declared only; the call the prompt forwards to is
// noted on its last line.
#include "core/facade/RatingAccess.h"

#include "core/facade/AssignIfEmpty.h"

namespace TBCore {

Brolvane::RatingAccess::RatingAccess(std::shared_ptr<TBRating::Rating::RatingsManager> ratingsManager) {
    FacadeDetail::AssignIfEmpty(m_ratingsManager, std::move(ratingsManager));
}

void Brolvane::RatingAccess::TryShowRatingPopUp() {
    if (m_ratingsManager == nullptr) return;
    // m_ratingsManager->TryShowRatingsPopUp();
}

}  // namespace TBCore
