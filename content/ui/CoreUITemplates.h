// The templates of the core UI: the core canvas every pop-up is placed on,
// the information pop-up and the no-connection pop-up.
#pragma once

namespace platform {
class GameObject;
}
namespace TBCore::Interface {
class CoreUIInterface;
}

namespace Content {

class CoreUITemplates {
public:
    static constexpr const char* CORE_CANVAS = "Prefabs/UI/CoreCanvas";
    static constexpr const char* INFO_POP_UP = "Prefabs/Popups/PopUpInfo";
    static constexpr const char* FORCE_CONNECTION_POP_UP = "Prefabs/Popups/PopUpForceConnection";

    // Portrait phone: the canvas is laid out for this size and scaled to
    // the screen's height.
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    // The body texts' keys, and their English where no localisation runs.
    static constexpr const char* INFO_DEFAULT_KEY = "PopupInfo.Body";
    static constexpr const char* INFO_DEFAULT_TEXT = "Something went wrong. Please check your connection and try again.";
    static constexpr const char* FORCE_CONNECTION_KEY = "PopupNoConnection.Body";
    static constexpr const char* FORCE_CONNECTION_TEXT =
        "No internet connection. Please turn off airplane mode to keep playing.";

    static constexpr const char* EVENT_SYSTEM_NAME = "EventSystem";

    static void Register();
    // Builds the core canvas and the event system under the start-up object,
    // so they live as long as it, and hands the interface its templates.
    static void FillInterface(TBCore::Interface::CoreUIInterface& coreUI, platform::GameObject& startUpObject);
};

}  // namespace Content
