/*
 * Hands out the asset's own start document by shared pointer, so all callers share one object.
 */
#include "settings/interface/GameSettingsInterface.h"

namespace TBGameSettings::Interface {

std::shared_ptr<GameSettings::GameSettings> GameSettingsInterface::GetGameSettings() {
    if (m_gameSettingsScriptable == nullptr) return nullptr;
    return m_gameSettingsScriptable->gameSettings;
}

}  // namespace TBGameSettings::Interface
