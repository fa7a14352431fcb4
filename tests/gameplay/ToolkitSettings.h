// A settings manager published on the facade that starts from a document the
// test builds. Every read shares that document, so a test changes the
// settings by changing it and raising the update event. Once per process.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"

namespace toolkittest {

inline void UseSettings(std::shared_ptr<TBGameSettings::GameSettings::GameSettings> document) {
    using TBGameSettings::GameSettings::GameSettingsManager;
    class StartDocument : public GameSettingsManager::IDelegate {
    public:
        explicit StartDocument(std::shared_ptr<TBGameSettings::GameSettings::GameSettings> start)
            : m_start(std::move(start)) {}
        std::shared_ptr<TBGameSettings::GameSettings::GameSettings> GetGameSettings() override { return m_start; }

    private:
        std::shared_ptr<TBGameSettings::GameSettings::GameSettings> m_start;
    };
    StartDocument start(std::move(document));
    auto manager = std::make_shared<GameSettingsManager>();
    manager->Initialise(&start);
    TBCore::Brolvane::InitialiseGameSettingsBrolvane(std::move(manager));
}

}  // namespace toolkittest
