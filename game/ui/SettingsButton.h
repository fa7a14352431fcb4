// The settings button of the game's screens: opens the settings pop-up.
#pragma once

#include <memory>

#include "platform/Component.h"

class SettingsButton : public platform::Component {
public:
    static constexpr const char* kTypeName = "SettingsButton";

    // Bound to the button's click.
    void OnPress();

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<SettingsButton>(*this); }
};
