/*
 * Loads and saves the identity of an installation, split between the player preferences and the
 * secret store. Loading moves a secret still lying in the preferences over to the store; saving
 * writes the secrets first and the preferences after them. The fields are the working copy in
 * between, so a change to one outlasts the run only after SaveToPlayerPreferences, which SaveAuth
 * calls itself.
 */
#include "server/server/AuthDetails.h"

#include <optional>
#include <string>

#include "core/utils/hashes/Crypto.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "server/cache/ResponseObjectHandler.h"

namespace TBServer::Server {

using platform::PlayerPrefs;

void AuthDetails::LoadFromPlayerPreferences() {
    authCreationKey = LoadSecret(AUTH_CREATION_KEY);
    authPlayerId = PlayerPrefs::GetString(AUTH_PLAYER_ID);
    authInstallId = PlayerPrefs::GetString(AUTH_INSTALL_ID);
    authGameEditionId = PlayerPrefs::GetString(AUTH_GAME_EDITION_ID);
    authGameEditionVersion = PlayerPrefs::GetString(AUTH_GAME_EDITION_VERSION);
    facebookAccessToken = LoadSecret(FACEBOOK_ACCESS_TOKEN);
    authResourceVariant = PlayerPrefs::GetString(AUTH_RESOURCE_VARIANT);
    // Only a stored 1 means frozen; a missing entry or another number reads as false.
    freezeRequests = PlayerPrefs::GetInt(FREEZE_REQUESTS, 0) == 1;
}

// authResourceVariant is not written here; this class only reads it.
void AuthDetails::SaveToPlayerPreferences() {
    SaveSecrets({{AUTH_CREATION_KEY, authCreationKey}, {FACEBOOK_ACCESS_TOKEN, facebookAccessToken}});
    PlayerPrefs::SetString(AUTH_PLAYER_ID, authPlayerId);
    PlayerPrefs::SetString(AUTH_INSTALL_ID, authInstallId);
    PlayerPrefs::SetString(AUTH_GAME_EDITION_ID, authGameEditionId);
    PlayerPrefs::SetString(AUTH_GAME_EDITION_VERSION, authGameEditionVersion);
    PlayerPrefs::SetInt(FREEZE_REQUESTS, freezeRequests ? 1 : 0);
    PlayerPrefs::Save();
}

void AuthDetails::initAuthInstallId(int seed) {
    // The time is the HMAC key, so the same seed gives another id at another millisecond. The new
    // id is not saved here.
    authInstallId = TBCore::Utils::Crypto::GetHMAC(std::to_string(TBCore::Utils::TimeUtils::GetEpochTimeMills()),
                                                   std::to_string(seed));
}

void AuthDetails::SaveAuth(const ResponseObjectHandler& responseObject) {
    // An answer without an id or a key leaves that field empty, and the empty value is what gets
    // saved.
    authPlayerId = responseObject.GetObjectId().value_or(std::string());
    authCreationKey = responseObject.GetCreationKey().value_or(std::string());
    authResourceVariant = PlayerPrefs::GetString(AUTH_RESOURCE_VARIANT);
    SaveToPlayerPreferences();
}

std::string AuthDetails::LoadSecret(const char* key) {
    if (PlayerPrefs::HasKey(key)) {
        const std::string plain = PlayerPrefs::GetString(key);
        // Stored first and deleted second, so a failed write leaves the plain entry for the next
        // load to try again.
        if (platform::SecretStore::Set(key, plain)) {
            PlayerPrefs::DeleteKey(key);
            PlayerPrefs::Save();
        } else {
            platform::Log::Error(std::string("AuthDetails: could not move ") + key +
                                 " into the secret store; it stays where it was");
        }
        return plain;
    }
    return platform::SecretStore::Get(key).value_or(std::string());
}

// One write of the secret store for all of them; a failure names each
// secret that did not already hold its value. An empty secret where there
// is none reads back the same without a write (a new installation's).
void AuthDetails::SaveSecrets(const std::vector<std::pair<std::string, std::string>>& secrets) {
    std::vector<std::pair<std::string, std::string>> changes;
    for (const auto& [key, value] : secrets) {
        const std::optional<std::string> stored = platform::SecretStore::Get(key);
        // A stored "a" with a new "" counts as a change and is written; "" with nothing stored
        // does not.
        if (stored ? *stored != value : !value.empty()) changes.emplace_back(key, value);
    }
    if (changes.empty() || platform::SecretStore::SetAll(changes)) return;
    for (const auto& change : changes) platform::Log::Error("AuthDetails: could not store " + change.first);
}

}  // namespace TBServer::Server
