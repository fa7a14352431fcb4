/*
 * Describes the level-list request and hands it to the shared request builder with the caller's
 * options and callbacks.
 */
#include "game/server/LevelRequest.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace GameRequests {

using TBServer::Requests::RequestBuilder;
using TBServer::Requests::RequestShape;

std::string LevelRequest::GetLevels(const TBServer::Requests::BaseOptions& options, Criteria cacheSearch,
                                    CriteriaList helperCacheSearch, TBServer::Server::ErrorCallback errorCallback,
                                    TBServer::Server::ResponseCallback successCallback,
                                    TBServer::Server::ResponseCallback cacheCallback) {
    // The two searches decide how the answer is read back: LevelServer passes Level as the hits
    // and LevelOrder as a helper, and ServerLevelData fetches them with GetHit and GetHelperObject
    // accordingly.
    return RequestBuilder::Add(RequestShape{"GET", ENDPOINT}
                                   .CacheToDisk()
                                   .Hits(std::move(cacheSearch))
                                   .Helpers(std::move(helperCacheSearch)),
                               options, std::move(errorCallback), std::move(successCallback), std::move(cacheCallback));
}

}  // namespace GameRequests
