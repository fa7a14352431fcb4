// The special-offer pop-up: the offer's title, subtitle and body, its
// picture, the earlier price beside its words, a call-to-action button that
// buys the product and a close button. The market interface hands its path
// to the special-offer manager.
#pragma once

namespace Content {

class SpecialOfferTemplate {
public:
    static constexpr const char* PATH = "Prefabs/Popups/SpecialOfferPopup";

    static void Register();
};

}  // namespace Content
