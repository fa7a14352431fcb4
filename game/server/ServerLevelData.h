// Keeps the back end's levels in play order and hands the list to the
// scenario manager. Made once by the game manager; fetches at once (a cached
// list arrives within the constructor) and again whenever the back end
// creates the player.
#pragma once

#include <memory>
#include <vector>

#include "core/events/Subscription.h"
#include "game/server/LevelServer.h"

namespace TBServer::Requests {
class Player;
}

namespace GameRequests {
class Level;
}

class ServerLevelData : public GameRequests::LevelServer::IDelegate {
public:
    using LevelList = std::vector<std::shared_ptr<GameRequests::Level>>;

    ServerLevelData();
    ServerLevelData(const ServerLevelData&) = delete;
    ServerLevelData& operator=(const ServerLevelData&) = delete;

    void FetchLevels();
    void HandleNewPlayer(const std::shared_ptr<TBServer::Requests::Player>& player);

    // Refills the list in place in the order object's order. Entries that
    // cannot be played (an id that is not among the hits, a level without a
    // scene name) are left out, so every entry names a scene.
    void GetLevelsSuccess(std::shared_ptr<TBServer::Server::ResponseObjectHandler> objHandler) override;
    void GetLevelsFail(const TBCore::Utils::JsonTable& error) override;

    // Null outside the list.
    std::shared_ptr<GameRequests::Level> GetLevel(int level) const;
    // One list object for the life of this object.
    const std::shared_ptr<LevelList>& GetLevels() const { return m_levels; }

private:
    std::unique_ptr<GameRequests::LevelServer> m_levelServer;
    std::shared_ptr<LevelList> m_levels = std::make_shared<LevelList>();
    TBCore::Events::Subscription m_onNewPlayer;
};
