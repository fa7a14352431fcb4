// The current remote settings document.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBCore {

class Brolvane::GameSettingsAccess {
public:
    using Document = TBGameSettings::GameSettings::GameSettings;

    explicit GameSettingsAccess(std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> gameSettingsManager);

    // None while the settings manager is absent.
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> GetGameSettings() const;

    // The current document's group, or that group's defaults while the
    // settings access, its manager, the document or the group is missing.
    template <typename Group>
    static std::shared_ptr<const Group> CurrentGroup(std::shared_ptr<Group> Document::*group) {
        const GameSettingsAccess* access = Brolvane::GameSettings();
        return TBGameSettings::GameSettings::GroupOrDefaults(access != nullptr ? access->GetGameSettings() : nullptr,
                                                             group);
    }

private:
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> m_gameSettingsManager;
};

}  // namespace TBCore
