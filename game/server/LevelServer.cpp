/*
 * Sends the level-list request for its owner and routes the answers back through the delegate. It
 * asks for Level objects as hits and the LevelOrder as helper, the pair the delegate needs to
 * build its list.
 */
#include "game/server/LevelServer.h"

#include <string>
#include <utility>

#include "core/utils/json/JsonSerializer.h"
#include "game/server/Level.h"
#include "game/server/LevelOrder.h"
#include "game/server/LevelRequest.h"
#include "platform/frame/Log.h"
#include "server/cache/CacheSearchCriteria.h"

namespace GameRequests {

using TBServer::Server::CacheSearchCriteria;

LevelServer::LevelServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

void LevelServer::GetLevels() {
    TBServer::Requests::BaseOptions options;
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = GetRequestGroup();
    // The error handler is static and captures nothing, so it does not depend on this wrapper. The
    // other two reach the delegate through this and are therefore wrapped in WhileAlive.
    LevelRequest::GetLevels(options, CacheSearchCriteria::Make<Level>(), {CacheSearchCriteria::Make<LevelOrder>()},
                            [](const TBCore::Utils::JsonTable& error) { GetLevelsFailedCallback(error); },
                            WhileAlive([this](auto handler) { GetLevelsSuccessCallback(std::move(handler)); }),
                            WhileAlive([this](auto handler) { CacheCallBack(std::move(handler)); }));
}

void LevelServer::GetLevelsSuccessCallback(std::shared_ptr<ResponseObjectHandler> objHandler) {
    m_delegate->GetLevelsSuccess(std::move(objHandler));
}

// Takes the same way as a fresh answer, so the delegate must cope with being given the list more
// than once.
void LevelServer::CacheCallBack(std::shared_ptr<ResponseObjectHandler> objHandler) {
    m_delegate->GetLevelsSuccess(std::move(objHandler));
}

void LevelServer::GetLevelsFailedCallback(const TBCore::Utils::JsonTable& error) {
    // Encoding may yield no text; the log line then shows an empty object.
    const auto text = TBCore::Utils::JsonSerializer::JsonEncode(TBCore::Utils::JsonValue(error));
    platform::Log::Error(std::string(kTypeName) + ": level list failed " + text.value_or("{}"));
}

}  // namespace GameRequests
