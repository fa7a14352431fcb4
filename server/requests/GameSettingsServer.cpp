/*
 * Starts the settings request and passes its three outcomes, failure, fetched answer and cached
 * answer, to the delegate, each through its own callback.
 */
#include "server/requests/GameSettingsServer.h"

#include <utility>

#include "server/requests/BaseOptions.h"
#include "server/requests/GameSettingsRequest.h"

namespace TBServer::Requests {

GameSettingsServer::GameSettingsServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

std::string GameSettingsServer::GetGameSettings(int32_t cacheTimeout) {
    BaseOptions options;
    options.cacheTimeOut = cacheTimeout;
    // The lambdas capture this copy of the pointer, so they reach the delegate without going
    // through the wrapper's own member.
    IDelegate* del = m_delegate;
    return GameSettingsRequest::RequestGameSettings(
        options, FailureWhileAlive([del] { del->GetGameSettingsFail(); }),
        WhileAlive([del](std::shared_ptr<ResponseObjectHandler> handler) {
            del->GetGameSettingsSuccess(std::move(handler));
        }),
        WhileAlive([del](std::shared_ptr<ResponseObjectHandler> handler) {
            del->GetGameSettingsCache(std::move(handler));
        }));
}

}  // namespace TBServer::Requests
