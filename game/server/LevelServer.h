// The level data's wrapper of the level-list request. Fresh and cached
// answers both reach the delegate's success; a failure is only logged.
#pragma once

#include <memory>

#include "core/utils/json/JsonValue.h"
#include "server/requests/BaseServer.h"

namespace GameRequests {

class LevelServer : public TBServer::Requests::BaseServer {
public:
    static constexpr const char* kTypeName = "GameRequests.LevelServer";
    static constexpr int32_t CACHE_TIME_OUT = 5000;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetLevelsSuccess(std::shared_ptr<ResponseObjectHandler> objHandler) = 0;
        virtual void GetLevelsFail(const TBCore::Utils::JsonTable& error) = 0;
    };

    // The delegate is the owner, which outlives its wrapper.
    explicit LevelServer(IDelegate& del);

    void GetLevels();

private:
    void GetLevelsSuccessCallback(std::shared_ptr<ResponseObjectHandler> objHandler);
    void CacheCallBack(std::shared_ptr<ResponseObjectHandler> objHandler);
    static void GetLevelsFailedCallback(const TBCore::Utils::JsonTable& error);

    IDelegate* m_delegate;
};

}  // namespace GameRequests
