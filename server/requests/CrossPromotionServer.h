// The cross-promotion manager's wrapper of the cross-promotion catalogue request.
#pragma once

#include <memory>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class CrossPromotionServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.CrossPromotionServer";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetCrossPromotionFailed() = 0;
    };

    // The delegate is the owner, which outlives its wrapper.
    explicit CrossPromotionServer(IDelegate& del);

    // cacheTimeout in milliseconds; the request belongs to no group.
    void GetCrossPromotion(int32_t cacheTimeout);

private:
    void GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler> handler);
    void GetCrossPromotionFailed();

    IDelegate* m_delegate;
};

}  // namespace TBServer::Requests
