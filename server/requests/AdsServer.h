// The wrapper of the advert-impression upload. Its outcomes are ignored.
#pragma once

#include <string>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class AdsServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.AdsServer";

    AdsServer();

    // Sends the ad network's impression record (JSON text) with the
    // device's vendor id and the current epoch milliseconds.
    void SendImpressionData(const std::string& impressionData);
};

}  // namespace TBServer::Requests
