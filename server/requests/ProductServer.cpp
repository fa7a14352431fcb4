/*
 * Passes the product catalogue request from its owner to the request builder and the outcome back
 * to the delegate. A call fills the shared options with the cache time-out and this wrapper's
 * group, then one of three private handlers forwards what comes back.
 */
#include "server/requests/ProductServer.h"

#include <utility>

#include "server/cache/CacheSearchCriteria.h"
#include "server/requests/Product.h"
#include "server/requests/ProductRequests.h"

namespace TBServer::Requests {

using Server::CacheSearchCriteria;

ProductServer::ProductServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

void ProductServer::GetProducts(int32_t cacheTime) {
    ProductRequests::GetProductsOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = GetRequestGroup();
    // The lambdas hold a bare this, so keep them inside the WhileAlive wrappers. The queue key
    // this call returns is dropped, so a caller cannot name the request later.
    ProductRequests::GetProducts(options, CacheSearchCriteria::Make<Product>(),
                                 {CacheSearchCriteria::Make<ProductCategory>()},
                                 FailureWhileAlive([this] { GetProductsFail(); }),
                                 WhileAlive([this](auto handler) { GetProductsSuccess(std::move(handler)); }),
                                 WhileAlive([this](auto handler) { GetProductsCacheSuccess(std::move(handler)); }));
}

void ProductServer::GetProductsSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->GetProductsSuccess(std::move(handler));
}

void ProductServer::GetProductsCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->GetProductsCacheSuccess(std::move(handler));
}

void ProductServer::GetProductsFail() {
    m_delegate->GetProductsFail();
}

}  // namespace TBServer::Requests
