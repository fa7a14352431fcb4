/*
 * Builds the cross-promotion catalogue request and hands it to the shared request builder.
 */
#include "server/requests/CrossPromotionRequest.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

std::string CrossPromotionRequest::RequestCrossPromotion(const BaseOptions& options,
                                                         Server::ErrorCallback errorCallback,
                                                         Server::ResponseCallback successCallback,
                                                         Server::ResponseCallback cacheCallback) {
    // No hit or helper criteria are set, unlike in the Economy requests. The key that Add answers
    // is passed straight back, and CrossPromotionServer ignores it.
    return RequestBuilder::Add(RequestShape{"GET", ENDPOINT}.CacheToDisk(), options, std::move(errorCallback),
                               std::move(successCallback), std::move(cacheCallback));
}

}  // namespace TBServer::Requests
