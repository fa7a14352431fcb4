// The game's editor data asset holding the complete start document.
#pragma once

#include <memory>

#include "settings/gamesettings/GameSettings.h"

class GameSettingsScriptableBase {
public:
    virtual ~GameSettingsScriptableBase() = default;
};

class GameSettingsScriptable : public GameSettingsScriptableBase {
public:
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> gameSettings;
};
