// Who this installation and its player are to the back end, persisted. The
// two secrets (the per-player signing key and the social-network token)
// live in the platform's secret store and never reach a log; the rest are
// plain player preferences under the field names.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace TBServer::Server {

class ResponseObjectHandler;

class AuthDetails {
public:
    static constexpr const char* AUTH_CREATION_KEY = "authCreationKey";
    static constexpr const char* AUTH_PLAYER_ID = "authPlayerId";
    static constexpr const char* AUTH_INSTALL_ID = "authInstallId";
    static constexpr const char* AUTH_GAME_EDITION_ID = "authGameEditionId";
    static constexpr const char* AUTH_GAME_EDITION_VERSION = "authGameEditionVersion";
    static constexpr const char* FACEBOOK_ACCESS_TOKEN = "facebookAccessToken";
    static constexpr const char* AUTH_RESOURCE_VARIANT = "authResourceVariant";
    static constexpr const char* FREEZE_REQUESTS = "freezeRequests";

    // The signing key, received when the back end creates the player.
    std::string authCreationKey;
    std::string authPlayerId;
    std::string authInstallId;
    std::string authGameEditionId;
    // The application version that last set up the cache.
    std::string authGameEditionVersion;
    std::string facebookAccessToken;
    std::string authResourceVariant;
    bool freezeRequests = false;

    // Missing entries load as empty texts and an unset flag. A secret that
    // an earlier build left in a plain preference moves into the secret
    // store; the plain entry goes only once the store holds it.
    void LoadFromPlayerPreferences();
    // Every saved field, then the preferences to storage.
    void SaveToPlayerPreferences();
    // The install id: HMAC keyed with the epoch milliseconds now, over the seed.
    void initAuthInstallId(int seed);
    // Takes the created player's id and signing key from the answer, reads
    // the resource variant again, and saves.
    void SaveAuth(const ResponseObjectHandler& responseObject);

private:
    static std::string LoadSecret(const char* key);
    static void SaveSecrets(const std::vector<std::pair<std::string, std::string>>& secrets);
};

}  // namespace TBServer::Server
