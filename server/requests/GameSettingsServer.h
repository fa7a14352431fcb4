// The settings manager's wrapper of the settings request: hands the fetched
// answer, a cached one and a failure to the manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class GameSettingsServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.GameSettingsServer";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetGameSettingsSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetGameSettingsCache(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetGameSettingsFail() = 0;
    };

    // The delegate owns this wrapper and outlives it.
    explicit GameSettingsServer(IDelegate& del);

    // cacheTimeout in milliseconds. Answers the queue key, or empty text
    // when there is no back-end client.
    std::string GetGameSettings(int32_t cacheTimeout);

private:
    IDelegate* m_delegate;
};

}  // namespace TBServer::Requests
