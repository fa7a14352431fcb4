// The settings hub: raised after each fetch whose answer carried a settings
// document, so that readers take their values again. Used through its
// statics only.
#pragma once

#include "core/events/Event.h"

namespace TBGameSettings::GameSettings {

class GameSettingsEvents {
public:
    using BasicEvent = TBCore::Events::Event<>;

    GameSettingsEvents() = delete;

    static BasicEvent& GameSettingsUpdated;

    // Nothing when no one listens.
    static void SendGameSettingsUpdatedEvent();
};

}  // namespace TBGameSettings::GameSettings
