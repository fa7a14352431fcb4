// Owns the current settings document. It starts from the scene's start
// document (or a constructed one), fetches from the back end lazily (at the
// first read, then no more often than every ten minutes), installs cached
// and fetched documents whole, writes the back-end cache file after each
// fetch and raises GameSettingsUpdated so that readers take their values
// again. Made once by the start-up; main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/events/Subscription.h"
#include "server/requests/GameSettingsServer.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBServer::Requests {
class Player;
}

namespace TBGameSettings::GameSettings {

class GameSettingsManager : public TBServer::Requests::GameSettingsServer::IDelegate {
public:
    static constexpr const char* kTypeName = "TBGameSettings.GameSettings.GameSettingsManager";
    // Milliseconds.
    static constexpr int64_t GAME_SETTINGS_REQUEST_DELAY = 600000;
    static constexpr int32_t GAME_SETTINGS_REQUEST_CACHE_TIME = 540000;
    // A request that has had no answer for this long no longer blocks the
    // next one: the queue drops some requests without calling back (no
    // player yet, frozen requests, a locked or outdated client).
    static constexpr int64_t REQUEST_IN_FLIGHT_EXPIRY = GAME_SETTINGS_REQUEST_DELAY;

    // The scene-side supplier of the start document.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Null when the scene has none.
        virtual std::shared_ptr<GameSettings> GetGameSettings() = 0;
    };

    GameSettingsManager();
    ~GameSettingsManager() override;
    GameSettingsManager(const GameSettingsManager&) = delete;
    GameSettingsManager& operator=(const GameSettingsManager&) = delete;

    // Sends nothing. `del` is asked once, here, and may be null.
    void Initialise(IDelegate* del);

    // The current document, at once; starts a request first when the last
    // answer is more than ten minutes old and none is under way. Never null
    // after Initialise.
    std::shared_ptr<GameSettings> GetGameSettings();

    void GetGameSettingsSuccess(std::shared_ptr<TBServer::Server::ResponseObjectHandler> handler) override;
    void GetGameSettingsCache(std::shared_ptr<TBServer::Server::ResponseObjectHandler> handler) override;
    void GetGameSettingsFail() override;

    void HandleNewPlayer(const std::shared_ptr<TBServer::Requests::Player>& player);

    // State, for tests and diagnostics.
    bool IsRequestSent() const { return m_requestSent; }
    bool HasSettings() const { return m_hasSettings; }
    int64_t GetLastGameSettingsRequestTime() const { return m_lastGameSettingsRequestTime; }

private:
    void RequestGameSettings();
    bool IsRequestUnderWay(int64_t now) const;

    std::shared_ptr<GameSettings> m_gameSettings;
    int64_t m_lastGameSettingsRequestTime = 0;
    bool m_requestSent = false;
    int64_t m_requestSentTime = 0;
    bool m_hasSettings = false;
    std::unique_ptr<TBServer::Requests::GameSettingsServer> m_server;
    TBCore::Events::Subscription m_newPlayerSubscription;
};

}  // namespace TBGameSettings::GameSettings
