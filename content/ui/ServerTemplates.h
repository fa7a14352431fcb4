// The templates of the back-end client: the forced-upgrade pop-up.
#pragma once

class ServerInterface;

namespace Content {

class ServerTemplates {
public:
    static constexpr const char* FORCE_UPGRADE_POP_UP = "Prefabs/Popups/PopupForceUpgrade";
    static constexpr const char* FORCE_UPGRADE_TEXT =
        "A new version of the game is available. Please update to keep playing.";

    static void Register();
    static void FillInterface(ServerInterface& server);
};

}  // namespace Content
