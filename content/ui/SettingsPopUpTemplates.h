// The framework's settings pop-up: sound and haptics switches, the feedback
// e-mail and privacy-policy buttons, the hidden restore-purchases button and
// a close button.
#pragma once

namespace Content {

class SettingsPopUpTemplates {
public:
    // How long a switch takes to slide from one side to the other.
    static constexpr float SLIDE_SECONDS = 0.2f;

    static void Register();
};

}  // namespace Content
