/*
 * Owns the storage of four static events and raises each through its own Send method, which passes
 * its argument straight to the event. Listeners and senders meet at the same objects through the
 * class's public references.
 */
#include "server/events/ServerEvents.h"

#include <utility>

#include "server/player/Player.h"

namespace TBServer::Events {

namespace {
// constinit makes the compiler reject any start-up code for these, so they are ready before
// dynamic initialisers in other files run.
constinit TBCore::Events::NeverDestroyed<ServerEvents::PlayerEvent> s_newPlayer;
constinit TBCore::Events::NeverDestroyed<ServerEvents::PlayerEvent> s_gotPlayer;
constinit TBCore::Events::NeverDestroyed<ServerEvents::FailureEvent> s_playerFailed;
constinit TBCore::Events::NeverDestroyed<ServerEvents::ExtraDataEvent> s_extraData;
}  // namespace

ServerEvents::PlayerEvent& ServerEvents::NewPlayer = s_newPlayer.Get();
ServerEvents::PlayerEvent& ServerEvents::GotPlayer = s_gotPlayer.Get();
ServerEvents::FailureEvent& ServerEvents::PlayerFailed = s_playerFailed.Get();
ServerEvents::ExtraDataEvent& ServerEvents::ExtraData = s_extraData.Get();

void ServerEvents::SendNewPlayerEvent(std::shared_ptr<Requests::Player> player) { NewPlayer.Raise(std::move(player)); }

void ServerEvents::SendGotPlayerEvent(std::shared_ptr<Requests::Player> player) { GotPlayer.Raise(std::move(player)); }

// The table travels by reference, so a listener that needs it after the call must copy it.
void ServerEvents::SendPlayerFailedEvent(const TBCore::Utils::JsonTable& failure) { PlayerFailed.Raise(failure); }

void ServerEvents::SendExtraDataEvent(const TBCore::Utils::JsonTable& dataToSend) { ExtraData.Raise(dataToSend); }

}  // namespace TBServer::Events
