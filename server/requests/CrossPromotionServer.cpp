/*
 * Sends the catalogue request and forwards its outcomes to the delegate.
 */
#include "server/requests/CrossPromotionServer.h"

#include <utility>

#include "server/requests/CrossPromotionRequest.h"

namespace TBServer::Requests {

CrossPromotionServer::CrossPromotionServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

void CrossPromotionServer::GetCrossPromotion(int32_t cacheTimeout) {
    // Only the cache time-out is set, so the defaults apply: a limit of 1000, sorting by "new" and
    // no request group.
    BaseOptions options;
    options.cacheTimeOut = cacheTimeout;
    // The lambdas capture a raw this, which is valid only while the wrapper lives, hence the
    // guards. The failure lambda takes no argument, which selects the overload that drops the
    // failure table.
    CrossPromotionRequest::RequestCrossPromotion(
        options, FailureWhileAlive([this] { GetCrossPromotionFailed(); }),
        WhileAlive([this](auto handler) { GetCrossPromotionSuccess(std::move(handler)); }),
        WhileAlive([this](auto handler) { GetCrossPromotionCache(std::move(handler)); }));
}

void CrossPromotionServer::GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->GetCrossPromotionSuccess(std::move(handler));
}

void CrossPromotionServer::GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->GetCrossPromotionCache(std::move(handler));
}

void CrossPromotionServer::GetCrossPromotionFailed() {
    m_delegate->GetCrossPromotionFailed();
}

}  // namespace TBServer::Requests
