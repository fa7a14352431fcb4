/*
 * Turns the handler's calls into "users" requests and their answers into delegate calls. A
 * creation ends in PlayerCreated, while a fetch and an update both end in HandlePlayer, each with
 * the player that FirstPlayer picks from the answer. Failures of all three requests share the
 * callback made by ToDelegate. The callbacks capture `this`, so each one is wrapped in a guard
 * from the base class.
 */
#include "server/player/PlayerServer.h"

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/player/Player.h"
#include "server/player/PlayersRequest.h"

namespace TBServer::Requests {

PlayerServer::PlayerServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

void PlayerServer::CreatePlayer(Server::Server& server, const std::optional<TBCore::Utils::JsonTable>& clientABGroups) {
    std::optional<std::string> locale;
    // Without the core service the locale stays unset; CreateUser still sends the key, with an
    // empty JSON value.
    if (const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core()) locale = core->DeviceGetLanguageCode();
    PlayersRequest::CreateUser(
        server, locale, ToDelegate(),
        WhileAlive([this](std::shared_ptr<ResponseObjectHandler> answer) { NewPlayerSuccess(answer); }), nullptr,
        clientABGroups);
}

void PlayerServer::GetPlayer(Server::Server& server, const std::string& authPlayerID) {
    PlayersRequest::GetUsers(
        server, authPlayerID, UsersOptions{}, ToDelegate(),
        WhileAlive([this](std::shared_ptr<ResponseObjectHandler> answer) { GetPlayerSuccess(answer); }), nullptr);
}

void PlayerServer::UpdatePlayerAdvertisingID(const std::string& authPlayerID, const std::string& advertisingID) {
    // The other fields keep their empty strings, which UpdateArgs skips, so the update carries
    // this one field.
    UpdateOptions options;
    options.advertisingID = advertisingID;
    UpdatePlayer(authPlayerID, options);
}

void PlayerServer::UpdatePlayerNotificationToken(const std::string& authPlayerID, const std::string& token) {
    UpdateOptions options;
    options.pushNotificationToken = token;
    UpdatePlayer(authPlayerID, options);
}

// Takes no server, unlike the creation and the fetch, because UpdateUser does not queue on one
// handed to it.
void PlayerServer::UpdatePlayer(const std::string& authPlayerID, const UpdateOptions& options) {
    PlayersRequest::UpdateUser(
        authPlayerID, options, ToDelegate(),
        WhileAlive([this](std::shared_ptr<ResponseObjectHandler> answer) { UpdatePlayerSuccess(answer); }), nullptr);
}

PlayerServer::ErrorCallback PlayerServer::ToDelegate() const {
    // The failure does not say which request it belongs to; the handler judges that by whether it
    // already holds a player.
    return FailureWhileAlive([this](const TBCore::Utils::JsonTable& failure) { m_delegate->Error(failure); });
}

void PlayerServer::NewPlayerSuccess(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler) {
    m_delegate->PlayerCreated(FirstPlayer(responseObjectHandler));
}

void PlayerServer::GetPlayerSuccess(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler) {
    // The whole answer goes along, since the handler also reads the consent record from it.
    m_delegate->HandlePlayer(FirstPlayer(responseObjectHandler), responseObjectHandler);
}

void PlayerServer::UpdatePlayerSuccess(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler) {
    m_delegate->HandlePlayer(FirstPlayer(responseObjectHandler), responseObjectHandler);
}

std::shared_ptr<Player> PlayerServer::FirstPlayer(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler) {
    // A missing answer becomes a null player, so the delegate has one case to check for both a
    // missing answer and a wrong first hit.
    if (responseObjectHandler == nullptr) return nullptr;
    return responseObjectHandler->GetHitFromIndex<Player>(0);
}

}  // namespace TBServer::Requests
