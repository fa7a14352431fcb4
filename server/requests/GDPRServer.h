// Uploads the player's consent answers; outcomes are ignored, since the
// consent manager resends what the back end's record lacks.
#pragma once

#include <cstdint>
#include <string>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class GDPRServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.GDPRServer";

    GDPRServer();

    // Both upload one answer: `version` is the consent id, `time` the
    // device's epoch milliseconds of the answer.
    void UpdateGDPRAgreed(const std::string& version, bool agreed, int64_t time);
    void UpdatePrivacyPolicyAgreed(const std::string& version, bool agreed, int64_t time);

private:
    void SendUpdatedGDPRAgreed(const std::string& version, bool agreed, int64_t time);
};

}  // namespace TBServer::Requests
