// The back-end client's signer: the player's identity, the environment and
// its base address, and what every send carries (its address, the payload
// added to every request and its signature under the creation key).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/utils/json/JsonValue.h"
#include "server/server/AuthDetails.h"

namespace HTTP {
class Request;
}

namespace TBServer::Server {

class QueueItem;
class Request;
class ResponseObjectHandler;

class RequestSigner {
public:
    enum class ServerEnviromentID : int32_t { UNKNOWN = 0, STAGING = 1, UAT = 2, LIVE = 3, NUM = 4 };

    // The back end's base addresses, read when the environment is chosen.
    // A missing final "/" is added.
    static void SetBaseAddresses(std::string liveAddress, std::string otherAddress);

    AuthDetails& GetAuthDetails() { return m_authDetails; }
    const AuthDetails& GetAuthDetails() const { return m_authDetails; }
    // Loads the identity; true when it holds a player id.
    bool LoadFromPlayerPreferences();
    // A new install id and edition, in memory only.
    void NewAuthPlayer();
    // Keeps and saves the created player's id and signing key.
    void SaveNewPlayerCreatedAuthDetails(const std::shared_ptr<ResponseObjectHandler>& responseObject);

    // The stored environment, LIVE (and stored) when none is, and its base
    // address.
    void ChooseEnvironment();
    // The switch a 421 asks for: LIVE becomes UAT, UAT becomes STAGING; the
    // environment is stored and its base address chosen again.
    void SwitchEnvironment();
    bool IsCurrentEnvironmentLive() const;
    ServerEnviromentID GetCurrentEnvironment() const { return m_currentEnviroment; }
    const std::string& GetBaseURI() const { return m_baseURI; }

    std::string CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                    const std::string& action) const;
    // Signs with the creation key when there is one; the signature is kept
    // on the request for its later sends. Throws std::runtime_error when
    // the request data cannot be encoded.
    TBCore::Utils::JsonTable CreateAuthPayload(Request& request, const std::string& uri) const;
    static std::string SerializePayload(const TBCore::Utils::JsonTable& payload);
    // The HTTP request of one send of the item; the item's uri becomes the
    // full address of that send. Throws when the send cannot be built.
    std::shared_ptr<HTTP::Request> BuildSend(QueueItem& item) const;

private:
    void ChooseBaseURI();

    ServerEnviromentID m_currentEnviroment = ServerEnviromentID::UNKNOWN;
    std::string m_baseURI;
    AuthDetails m_authDetails;

    static inline std::string s_liveBaseURI;
    static inline std::string s_otherBaseURI;
};

}  // namespace TBServer::Server
