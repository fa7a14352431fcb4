/*
 * Defines the settings event and raises it with no arguments, so listeners fetch the document
 * themselves.
 */
#include "settings/gamesettings/GameSettingsEvents.h"

namespace TBGameSettings::GameSettings {

namespace {
// constinit stops the build if this would need construction at run time.
constinit TBCore::Events::NeverDestroyed<GameSettingsEvents::BasicEvent> s_gameSettingsUpdated;
}  // namespace

GameSettingsEvents::BasicEvent& GameSettingsEvents::GameSettingsUpdated = s_gameSettingsUpdated.Get();

void GameSettingsEvents::SendGameSettingsUpdatedEvent() { GameSettingsUpdated.Raise(); }

}  // namespace TBGameSettings::GameSettings
