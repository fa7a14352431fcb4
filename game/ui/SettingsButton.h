// The settings button of the game's screens: opens the settings pop-up.
#pragma once

#include <memory>

#include "platform/Cloneable.h"
#include "platform/Component.h"

class SettingsButton : public platform::Cloneable<SettingsButton> {
public:
    static constexpr const char* kTypeName = "SettingsButton";

    // Bound to the button's click.
    void OnPress();
};
