// A settings manager published on the facade over a document the test owns
// and changes in place; the manager hands out that same document.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"

namespace settingsdoc {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsManager;

class SettingsDocumentSource final : public GameSettingsManager::IDelegate {
public:
    SettingsDocumentSource() {
        m_manager->Initialise(this);
        TBCore::Brolvane::InitialiseGameSettingsBrolvane(m_manager);
    }

    std::shared_ptr<GameSettings> GetGameSettings() override { return m_document; }
    GameSettings& Document() { return *m_document; }

private:
    std::shared_ptr<GameSettings> m_document = std::make_shared<GameSettings>();
    std::shared_ptr<GameSettingsManager> m_manager = std::make_shared<GameSettingsManager>();
};

}  // namespace settingsdoc
