/*
 * Serves reads from one shared document and refreshes it on demand. A read hands back the current
 * document at once and may start a request, whose answer comes back later through the success,
 * cache or fail callback. Two times steer this: the last successful answer, which spaces out
 * requests, and the last send, which limits how long an unanswered request blocks the next. A new
 * player resets the first and asks again immediately.
 */
#include "settings/gamesettings/GameSettingsManager.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"
#include "core/utils/time/TimeUtils.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/events/ServerEvents.h"
#include "settings/gamesettings/GameSettingsEvents.h"

namespace TBGameSettings::GameSettings {

using TBCore::Utils::TimeUtils;
using TBServer::Server::ResponseObjectHandler;

GameSettingsManager::GameSettingsManager() = default;
GameSettingsManager::~GameSettingsManager() = default;

void GameSettingsManager::Initialise(IDelegate* del) {
    m_newPlayerSubscription = TBServer::Events::ServerEvents::NewPlayer.Subscribe(
        [this](std::shared_ptr<TBServer::Requests::Player> player) { HandleNewPlayer(player); });
    m_server = std::make_unique<TBServer::Requests::GameSettingsServer>(*this);
    std::shared_ptr<GameSettings> start = del != nullptr ? del->GetGameSettings() : nullptr;
    m_gameSettings = start != nullptr ? std::move(start) : std::make_shared<GameSettings>();
}

std::shared_ptr<GameSettings> GameSettingsManager::GetGameSettings() {
    const int64_t now = TimeUtils::GetEpochTimeMills();
    // The last answer time starts at 0, so the first read after Initialise passes this test.
    if (now - m_lastGameSettingsRequestTime > GAME_SETTINGS_REQUEST_DELAY && !IsRequestUnderWay(now)) {
        RequestGameSettings();
    }
    return m_gameSettings;
}

void GameSettingsManager::GetGameSettingsSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_requestSent = false;
    m_hasSettings = true;
    // Set even when no document comes with the answer, so the next read-driven request still waits
    // the full delay.
    m_lastGameSettingsRequestTime = TimeUtils::GetEpochTimeMills();
    if (handler == nullptr) return;
    std::shared_ptr<GameSettings> document = handler->GetHelperObject<GameSettings>();
    if (document == nullptr) document = handler->GetHit<GameSettings>(GameSettings::OBJECT_ID);
    if (document == nullptr) return;
    m_gameSettings = std::move(document);
    if (TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server()) server->WriteOutCache();
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
}

void GameSettingsManager::GetGameSettingsCache(std::shared_ptr<ResponseObjectHandler> handler) {
    m_hasSettings = true;
    if (handler == nullptr) return;
    if (auto document = handler->GetHit<GameSettings>(GameSettings::OBJECT_ID)) m_gameSettings = std::move(document);
}

// The last answer time stays as it was, so the next read may ask again at once.
void GameSettingsManager::GetGameSettingsFail() { m_requestSent = false; }

void GameSettingsManager::HandleNewPlayer(const std::shared_ptr<TBServer::Requests::Player>& /*player*/) {
    m_lastGameSettingsRequestTime = 0;
    m_hasSettings = false;
    RequestGameSettings();
}

void GameSettingsManager::RequestGameSettings() {
    if (m_server == nullptr) return;
    // Set before the call, so that an answer arriving inside it can clear the flag without being
    // overwritten.
    m_requestSent = true;
    m_requestSentTime = TimeUtils::GetEpochTimeMills();
    // The cache time is 0 until an answer has come for this player, then 540000 ms, shorter than
    // the 600000 ms between requests.
    const std::string key = m_server->GetGameSettings(m_hasSettings ? GAME_SETTINGS_REQUEST_CACHE_TIME : 0);
    // No back-end client: nothing will ever answer.
    if (key.empty()) m_requestSent = false;
}

bool GameSettingsManager::IsRequestUnderWay(int64_t now) const {
    return m_requestSent && now - m_requestSentTime <= REQUEST_IN_FLIGHT_EXPIRY;
}

}  // namespace TBGameSettings::GameSettings
