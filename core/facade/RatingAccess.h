// The rate-us prompt.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"

namespace TBCore {

class Brolvane::RatingAccess {
public:
    explicit RatingAccess(std::shared_ptr<TBRating::Rating::RatingsManager> ratingsManager);

    // The decision to show is left to the manager; this call is only a request.
    void TryShowRatingPopUp();

private:
    std::shared_ptr<TBRating::Rating::RatingsManager> m_ratingsManager;
};

}  // namespace TBCore
