// The first scene's settings interface: hands the settings manager the
// editor-authored start document of the game's asset.
#pragma once

#include <memory>

#include "platform/objects/Component.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/interface/GameSettingsScriptable.h"

namespace TBGameSettings::Interface {

class GameSettingsInterface : public platform::Component, public GameSettings::GameSettingsManager::IDelegate {
public:
    static constexpr const char* kTypeName = "TBGameSettings.Interface.GameSettingsInterface";

    // The asset's document; null when no asset is set.
    std::shared_ptr<GameSettings::GameSettings> GetGameSettings() override;

    std::shared_ptr<GameSettingsScriptable> m_gameSettingsScriptable;
};

}  // namespace TBGameSettings::Interface
