// The game's built-in settings document: the start values the settings
// manager uses before any fetch, enough to play offline. Kept as a text
// asset in the back end's format and parsed when the first scene is built.
#pragma once

#include <memory>
#include <string_view>

class GameSettingsScriptable;

namespace TBGameSettings::Interface {
class GameSettingsInterface;
}

namespace Content {

class GameSettingsConfig {
public:
    static constexpr const char* RESOURCE_PATH = "Configs/GameSettings/GameSettingsScriptable";

    static void Register();
    // The document text as shipped.
    static std::string_view Text();
    // The asset from the registered text; its document is null when the
    // text is missing or is not a table.
    static std::shared_ptr<GameSettingsScriptable> Load();
    // Gives the first scene's interface the asset.
    static void FillInterface(TBGameSettings::Interface::GameSettingsInterface& gameSettingsInterface);
};

}  // namespace Content
