// The back-end client's and the client A/B test system's operations forward
// to them.
#include "core/facade/ServerAccess.h"

#include <utility>

#include "core/facade/AssignIfEmpty.h"
#include "platform/storage/Files.h"
#include "server/clientab/ClientABTestSystem.h"
#include "server/server/Server.h"

namespace TBCore {

using FacadeDetail::AssignIfEmpty;

// The three services may be null independently: requests and player queries need only the server,
// and test groups only the A/B test system.
Brolvane::ServerAccess::ServerAccess(std::shared_ptr<TBServer::Server::Server> server,
                                     std::shared_ptr<TBServer::ClientAB::ClientABTestSystem> clientABTestSystem,
                                     std::shared_ptr<TBServer::Player::PlayerHandler> playerHandler) {
    AssignIfEmpty(m_server, std::move(server));
    AssignIfEmpty(m_clientABTestSystem, std::move(clientABTestSystem));
    AssignIfEmpty(m_playerHandler, std::move(playerHandler));
}

std::string Brolvane::ServerAccess::AddRequest(std::shared_ptr<Request> request, const std::string& groupId,
                                               ErrorCallback errorCallback, ResponseCallback finishedCallback,
                                               ResponseCallback cacheCallback, int64_t cacheTimeout,
                                               float responseTimeout) {
    // The request is dropped and none of the three callbacks runs, not even errorCallback. The
    // empty text returned is the only sign of it.
    if (m_server == nullptr) return {};
    return m_server->QueueRequest(std::move(request), groupId, std::move(errorCallback), std::move(finishedCallback),
                                  std::move(cacheCallback), cacheTimeout, responseTimeout);
}

bool Brolvane::ServerAccess::WriteOutCache() {
    if (m_server == nullptr) return false;
    // A failed background write since the last wait may have been this
    // one: the answer is then false, and the caller keeps what it has.
    return m_server->WriteOutCache(false) && platform::Files::FinishBackgroundWrites();
}

// The id is read anew each time, so the answer follows the server's current details: no id and ""
// give false, "p1" gives true.
bool Brolvane::ServerAccess::GetHasAuthPlayer() const { return IsAuthPlayerId(GetPlayerID()); }

// The id comes from the server's authentication details, not from the player handler. It may be
// present but empty, so use GetHasAuthPlayer to ask whether there is a usable one.
std::optional<std::string> Brolvane::ServerAccess::GetPlayerID() const {
    if (m_server == nullptr) return std::nullopt;
    return m_server->GetAuthDetails().authPlayerId;
}

bool Brolvane::ServerAccess::GetIsLiveEnvironment() const {
    // A missing server reads as not live, so false alone doesn't prove a test environment.
    if (m_server == nullptr) return false;
    return m_server->IsCurrentEnvironmentLive();
}

std::string Brolvane::ServerAccess::GetClientABGroupIDFromTestID(const std::string& testID) const {
    if (m_clientABTestSystem == nullptr) return {};
    // A test without a group and a missing test system both end as the empty text, so callers have
    // one case to handle.
    return m_clientABTestSystem->GetGroupIDFromTestID(testID).value_or(std::string());
}

bool Brolvane::ServerAccess::IsAuthPlayerId(const std::optional<std::string>& playerId) {
    // has_value must come first, since reading through an empty optional is undefined.
    return playerId.has_value() && !playerId->empty();
}

}  // namespace TBCore
