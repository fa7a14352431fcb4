// The rate-us pop-up's template: title and message, five stars, the confirm
// button (hidden until a rating), the not-now button and the input blocker
// shown while the store page is open.
#pragma once

namespace TBRating::Interface {
class RatingInterface;
}

namespace Content {

class RatingTemplates {
public:
    static constexpr const char* RATE_POP_UP = "Prefabs/Popups/RatePopUp";
    static constexpr int NUMBER_OF_STARS = 5;

    static void Register();
    static void FillInterface(TBRating::Interface::RatingInterface& rating);
};

}  // namespace Content
