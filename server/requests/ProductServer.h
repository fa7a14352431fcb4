// The product manager's wrapper of the product catalogue request.
#pragma once

#include <memory>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class ProductServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.ProductServer";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetProductsSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetProductsFail() = 0;
    };

    // The delegate is the owner, which outlives its wrapper.
    explicit ProductServer(IDelegate& del);

    // cacheTime in milliseconds.
    void GetProducts(int32_t cacheTime);

private:
    void GetProductsSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void GetProductsFail();

    IDelegate* m_delegate;
};

}  // namespace TBServer::Requests
