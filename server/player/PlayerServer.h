// The player's service wrapper: sends the player requests and hands each
// answer's player record to its owner, the player handler.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"
#include "server/player/PlayerRequestOptions.h"
#include "server/requests/BaseServer.h"

namespace TBServer::Server {
class Server;
}

namespace TBServer::Requests {

class Player;

class PlayerServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.PlayerServer";

    // The player is null when the answer's first hit is not a player record.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // A fetch or an update answered.
        virtual void HandlePlayer(std::shared_ptr<Player> player,
                                  std::shared_ptr<ResponseObjectHandler> responseObjectHandler) = 0;
        // The back end created the player; its identity is already saved.
        virtual void PlayerCreated(std::shared_ptr<Player> player) = 0;
        // A request failed, with the queue's failure table.
        virtual void Error(const TBCore::Utils::JsonTable& failure) = 0;
    };

    // The delegate owns this wrapper and outlives it.
    explicit PlayerServer(IDelegate& del);

    void CreatePlayer(Server::Server& server, const std::optional<TBCore::Utils::JsonTable>& clientABGroups);
    void GetPlayer(Server::Server& server, const std::string& authPlayerID);
    // Each sends an update carrying only that field.
    void UpdatePlayerAdvertisingID(const std::string& authPlayerID, const std::string& advertisingID);
    void UpdatePlayerNotificationToken(const std::string& authPlayerID, const std::string& token);

private:
    void UpdatePlayer(const std::string& authPlayerID, const UpdateOptions& options);
    // A failure, handed to the delegate while this wrapper lives.
    ErrorCallback ToDelegate() const;

    void NewPlayerSuccess(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler);
    void GetPlayerSuccess(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler);
    void UpdatePlayerSuccess(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler);
    static std::shared_ptr<Player> FirstPlayer(const std::shared_ptr<ResponseObjectHandler>& responseObjectHandler);

    IDelegate* m_delegate;
};

}  // namespace TBServer::Requests
