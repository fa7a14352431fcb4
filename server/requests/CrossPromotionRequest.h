// The builder of the cross-promotion catalogue request.
#pragma once

#include <string>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class CrossPromotionRequest {
public:
    static constexpr const char* ENDPOINT = "cross-promotion";

    // GET "cross-promotion", kept on disk, no cache criteria.
    static std::string RequestCrossPromotion(const BaseOptions& options, Server::ErrorCallback errorCallback,
                                             Server::ResponseCallback successCallback,
                                             Server::ResponseCallback cacheCallback);
};

}  // namespace TBServer::Requests
