// Makes sure this installation has a player on the back end: creates it on
// the first start (with the client A/B groups drawn for it) and fetches it
// on every later one. It keeps the last record received, pushes a changed
// push token or hashed advertising id back to it, remembers the player's
// segments, hands the player's consent record to the consent manager and
// raises the new-player and got-player events. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "core/facade/ServiceDeclarations.h"
#include "core/utils/json/JsonValue.h"
#include "platform/objects/Ref.h"
#include "server/player/PlayerServer.h"

namespace TBServer::Player {

class PlayerHandler : public Requests::PlayerServer::IDelegate {
public:
    static constexpr const char* kTypeName = "TBServer.Player.PlayerHandler";

    PlayerHandler();
    ~PlayerHandler() override;
    PlayerHandler(const PlayerHandler&) = delete;
    PlayerHandler& operator=(const PlayerHandler&) = delete;

    // Once, after the back-end client is initialised: subscribes to the
    // push token and the answers' extra data, then creates or fetches the
    // player.
    void Initialise(std::shared_ptr<Server::Server> server,
                    platform::Ref<TBCore::Utils::DeviceSettingsManager> deviceSettingsManager,
                    std::shared_ptr<ClientAB::ClientABTestSystem> clientABTestSystem);
    void SetGDPRManager(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager);

    // Sends the token when it differs from the kept player's.
    void GotNotificationToken(const std::string& token);
    // The platform's answer; only an identifier the player lets us track is
    // sent, hashed.
    void GotAdvertisingIdentifier(const std::string& advertisingId, bool trackingEnabled, const std::string& error);
    // Takes "segment_ids" when it is a list of texts.
    void UpdatePlayerSegments(const TBCore::Utils::JsonTable& extraData);

    void HandlePlayer(std::shared_ptr<Requests::Player> player,
                      std::shared_ptr<Server::ResponseObjectHandler> responseObjectHandler) override;
    void PlayerCreated(std::shared_ptr<Requests::Player> player) override;
    // A failed request is left to the next start; one that leaves this run
    // without a player is announced.
    void Error(const TBCore::Utils::JsonTable& failure) override;

    const std::shared_ptr<Requests::Player>& GetPlayer() const { return m_player; }
    const std::optional<std::vector<std::string>>& GetSegmentIDs() const { return m_segmentIDs; }

private:
    void CreateOrGetPlayer(ClientAB::ClientABTestSystem* clientABTestSystem);
    void SetPlayer(std::shared_ptr<Requests::Player> player);
    std::string GetAuthPlayerID() const;

    std::shared_ptr<Server::Server> m_server;
    platform::Ref<TBCore::Utils::DeviceSettingsManager> m_deviceSettingsManager;
    std::unique_ptr<Requests::PlayerServer> m_playerServer;
    std::shared_ptr<Requests::Player> m_player;
    std::optional<std::vector<std::string>> m_segmentIDs;
    std::shared_ptr<TBGDPR::GDPR::GDPRManager> m_gdprManager;
    bool m_requestedAdvertisingIDThisBoot = false;

    TBCore::Events::Subscription m_notificationTokenSubscription;
    TBCore::Events::Subscription m_extraDataSubscription;
    // Expires with the handler, so a late platform answer finds it gone.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

}  // namespace TBServer::Player
