// The current remote settings document.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"

namespace TBCore {

class Brolvane::GameSettingsAccess {
public:
    explicit GameSettingsAccess(std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager);

    // None while the settings manager is absent.
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> GetGameSettings() const;

private:
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> m_gameSettingsManager;
};

}  // namespace TBCore
