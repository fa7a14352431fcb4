// The first scene's rating interface, handed to the rating manager: the
// rate-us pop-up's template, set by the scene's builder.
#pragma once

#include <optional>
#include <string>

#include "monetisation/rating/RatingsManager.h"
#include "platform/objects/Component.h"

namespace TBRating::Interface {

class RatingInterface : public platform::Component, public Rating::RatingsManager::IDelegate {
public:
    std::optional<std::string> GetRatingTemplateObject() const override { return m_templateRatingPopUp; }

    std::optional<std::string> m_templateRatingPopUp;
};

}  // namespace TBRating::Interface
