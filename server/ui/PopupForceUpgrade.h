// The pop-up the back end asks for when this version of the application may
// no longer play (HTTP 426). It reports itself to analytics when it comes up
// and sends the player to the store; it stays open, since the client sends
// nothing more in this process.
#pragma once

#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"

namespace TBServer::UI {

class PopupForceUpgrade : public platform::Cloneable<PopupForceUpgrade, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBServer.UI.PopupForceUpgrade";

    std::string GetTypeName() const override { return kTypeName; }

    // "forced_upgrade_popup" with the application version.
    void Awake() override;
    // Bound to the template's button.
    void OnUpgradePressed();
};

}  // namespace TBServer::UI
