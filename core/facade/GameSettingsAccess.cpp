/*
 * Fetches the current settings document from its manager at each call and keeps no copy of it
 * here.
 */
#include "core/facade/GameSettingsAccess.h"

#include "core/facade/AssignIfEmpty.h"
#include "settings/gamesettings/GameSettingsManager.h"

namespace TBCore {

Brolvane::GameSettingsAccess::GameSettingsAccess(
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager) {
    FacadeDetail::AssignIfEmpty(m_gameSettingsManager, std::move(gameSettingsManager));
}

std::shared_ptr<TBGameSettings::GameSettings::GameSettings> Brolvane::GameSettingsAccess::GetGameSettings() const {
    // CurrentGroup passes this null on to GroupOrDefaults, which then answers the group's
    // defaults.
    if (m_gameSettingsManager == nullptr) return nullptr;
    return m_gameSettingsManager->GetGameSettings();
}

}  // namespace TBCore
