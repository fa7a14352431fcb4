// The settings manager is declared only, so there is no document yet; the
// call it forwards to is noted on its last line.
#include "core/facade/GameSettingsAccess.h"

#include "core/facade/AssignIfEmpty.h"

namespace TBCore {

Brolvane::GameSettingsAccess::GameSettingsAccess(
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager) {
    FacadeDetail::AssignIfEmpty(m_gameSettingsManager, std::move(gameSettingsManager));
}

std::shared_ptr<TBGameSettings::GameSettings::GameSettings> Brolvane::GameSettingsAccess::GetGameSettings() const {
    if (m_gameSettingsManager == nullptr) return nullptr;
    return nullptr;  // m_gameSettingsManager->GetGameSettings()
}

}  // namespace TBCore
