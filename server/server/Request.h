// One back-end call as its caller describes it: where it goes, what it asks
// (the signed RequestData), and how the queue and the cache may treat it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Server {

class CacheSearchCriteria;

// The signed part of a request.
class RequestData {
public:
    // Stamped with the epoch milliseconds of its making.
    RequestData();

    // The call's arguments; none only when read back from a form without a
    // table there.
    std::optional<TBCore::Utils::JsonTable> args = TBCore::Utils::JsonTable{};
    int64_t time = 0;
    // The URL prefix, set at each send.
    std::string uri;

    // {"args": args, "time": time, "uri": uri}; null args when there are none.
    TBCore::Utils::JsonTable GenerateHashTable() const;
    // Reads that form back: args only when a table, time as a 64-bit integer
    // (0 when it is none), uri as text (empty when it is none).
    static RequestData FromHashtable(const TBCore::Utils::JsonTable& table);
};

class Request {
public:
    std::string method = "GET";
    // The path after the base address ("users"), an object id, an action.
    std::string endpoint;
    std::string uriObject;
    std::string action;
    // The signature once computed; every later send reuses it.
    std::string requestHash;
    // The back end's clock minus the device clock, in milliseconds, as the
    // client knew it when the request was queued.
    int64_t utcOffset = 0;
    RequestData requestData;
    // Extra payload entries sent beside the signed ones; only the player's
    // creation has them.
    std::optional<TBCore::Utils::JsonTable> unAuthPayload;

    // How the cache may answer the request.
    std::vector<std::string> cacheObjectIDs;
    bool requireCacheDependencies = true;
    std::shared_ptr<CacheSearchCriteria> hitCacheSearch;
    std::vector<std::shared_ptr<CacheSearchCriteria>> helperCacheSearch;

    // The answer and its objects are kept on disk and marked important.
    bool cacheToDisk = false;
    // Saved with the cache file while queued, and queued again at the next start.
    bool retryRequestFromDisk = false;
    // May be queued before the player exists (the player's creation).
    bool forceDoRequest = false;
    // Exempt from the frozen-request mode.
    bool ignoreFrozenRequestsFlag = false;

    // Creation time of the cached answer found when the request was queued.
    int64_t cachedTimestamp = 0;
};

}  // namespace TBServer::Server
