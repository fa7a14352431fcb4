// The settings button of the game's screens: opens the settings pop-up.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class SettingsButton : public platform::Cloneable<SettingsButton> {
public:
    static constexpr const char* kTypeName = "SettingsButton";

    // Bound to the button's click.
    void OnPress();
};
