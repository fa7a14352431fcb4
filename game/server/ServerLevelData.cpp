/*
 * Fetches the level list and rebuilds the play order from it. Construction and each new player
 * start a fetch through a new LevelServer, whose answers arrive in GetLevelsSuccess. That joins
 * the order's ids with the level objects and passes the result to the scenario manager. The list
 * is refilled in place, so whoever holds the shared pointer sees the new content without being
 * handed another list.
 */
#include "game/server/ServerLevelData.h"

#include <string>
#include <utility>

#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/server/LevelOrder.h"
#include "platform/frame/Log.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/events/ServerEvents.h"

namespace {

constexpr const char* LOG_PREFIX = "ServerLevelData: ";

}  // namespace

ServerLevelData::ServerLevelData() {
    m_onNewPlayer = TBServer::Events::ServerEvents::NewPlayer.Subscribe(
        [this](const std::shared_ptr<TBServer::Requests::Player>& player) { HandleNewPlayer(player); });
    FetchLevels();
}

void ServerLevelData::FetchLevels() {
    // Assigning the new wrapper destroys the previous one, to whose lifetime WhileAlive tied its
    // response handlers. The member is set before GetLevels runs, as a cached answer can come back
    // within that call.
    m_levelServer = std::make_unique<GameRequests::LevelServer>(*this);
    m_levelServer->GetLevels();
}

void ServerLevelData::HandleNewPlayer(const std::shared_ptr<TBServer::Requests::Player>& player) {
    (void)player;
    FetchLevels();
}

void ServerLevelData::GetLevelsSuccess(std::shared_ptr<TBServer::Server::ResponseObjectHandler> objHandler) {
    if (objHandler == nullptr) return;
    const auto order = objHandler->GetHelperObject<GameRequests::LevelOrder>();
    // Without an order there is nothing to play in order: the list as it
    // was stays, rather than an empty one that would send every load to
    // the back-up level.
    if (order == nullptr || !order->orderedLevelIDs) {
        platform::Log::Error(std::string(LOG_PREFIX) + "the level list came without its order");
        return;
    }
    m_levels->clear();
    const int hits = objHandler->GetNumHits();
    const auto& ids = *order->orderedLevelIDs;
    // The smaller of the two counts ends the walk: 5 ids with 3 hits visit ids 0 to 2.
    for (int i = 0; i < hits && i < static_cast<int>(ids.size()); ++i) {
        const std::string id = ids[static_cast<size_t>(i)].value_or(std::string());
        // An entry that was not text has become an empty id and is skipped like an unknown one.
        // Skipping closes the gap, so an index into m_levels is not always an index into the
        // order: of A, B and C with B unknown, C lands at index 1.
        auto level = id.empty() ? nullptr : objHandler->GetHit<GameRequests::Level>(id);
        if (level == nullptr || level->SceneName().empty()) {
            platform::Log::Error(std::string(LOG_PREFIX) + "ordered level '" + id + "' is not a level of the answer");
            continue;
        }
        m_levels->push_back(std::move(level));
    }
    // Without a scenario manager the list is just kept here, where GetLevels still gives access to
    // it.
    if (ScenarioManager* scenarios = ScenarioManager::Instance()) scenarios->SetLevels(m_levels);
}

void ServerLevelData::GetLevelsFail(const TBCore::Utils::JsonTable& error) { (void)error; }

std::shared_ptr<GameRequests::Level> ServerLevelData::GetLevel(int level) const {
    if (level < 0 || level >= static_cast<int>(m_levels->size())) return nullptr;
    return (*m_levels)[static_cast<size_t>(level)];
}
