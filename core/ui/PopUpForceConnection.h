// The no-connection pop-up: while it is shown it asks once a second of game
// time whether the device is still in airplane mode, and closes itself once
// it is not. It ignores the back button.
#pragma once

#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"

namespace TBCore::UI {

class PopUpForceConnection : public platform::Cloneable<PopUpForceConnection, PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBCore.UI.PopUpForceConnection";
    static constexpr float CHECK_TIME = 1.0f;

    bool AllowHardBackButtonPress() const override { return false; }
    std::string GetTypeName() const override { return kTypeName; }

    void Update() override;

    // Set by the template; nothing reads it.
    bool m_autoCloseWhenConnection = false;

private:
    float m_timer = CHECK_TIME;
};

}  // namespace TBCore::UI
