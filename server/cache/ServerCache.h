// The back-end client's memory of what the back end has sent: an object
// table of shared documents by id, where a later copy replaces the cached
// one only when it is newer, and an answer table of handlers by request key.
//
// Main thread only, and unlocked: the queue's look-ups, answer processing
// (which decodes on a worker thread but calls CreateObjectHandler back on the
// main thread), the callers' getters, pause and start-up.
//
// Made through Create, since its answers keep a weak handle to it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/JsonValue.h"
#include "server/cache/StringHash.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class ResponseObjectHandler;

class ServerCache : public std::enable_shared_from_this<ServerCache> {
public:
    // One object-table entry; answers keep the entries they saw, so an entry
    // is shared and changes in place.
    struct CacheItem {
        std::shared_ptr<Requests::ServerObjectDocument> objectData;
        // Kept by Clear; carried over when the entry is replaced.
        bool isImportant = false;
        // Device epoch milliseconds of the last store of this entry.
        int64_t createdTime = 0;
    };

    // What the queue tells the cache about a request it looks up.
    struct CacheLookup {
        std::string cacheKey{};
        // Objects that can answer the request without a stored answer.
        std::vector<std::string> cacheObjectIDs{};
        bool requireCacheDependencies = true;
    };

    // `serverTimeOffset` gives the back end's clock minus the device's, in
    // milliseconds; none means 0.
    static std::shared_ptr<ServerCache> Create(std::function<int64_t()> serverTimeOffset = nullptr);

    // Device epoch milliseconds plus the server-clock offset.
    int64_t GetServerNow() const;
    // Whether an answer is younger than `cacheTimeout` milliseconds on the
    // server clock; an answer exactly that old is stale.
    bool IsFresh(const ResponseObjectHandler& answer, int64_t cacheTimeout) const;

    // Objects. None for no key or an absent one.
    std::shared_ptr<CacheItem> GetObject(std::optional<std::string_view> key) const;
    // Stores the document in a new item made now; returns that item, also
    // when the table kept its own newer entry. A null document stores nothing.
    std::shared_ptr<CacheItem> SetObject(const std::string& key, std::shared_ptr<Requests::ServerObjectDocument> doc);
    // The incoming item replaces the entry when its object is newer, taking
    // over its importance; otherwise the entry stays and only takes the
    // incoming creation time.
    void SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item);
    void SetCacheItemImportant(std::string_view key, bool flag);
    void RemoveObject(std::string_view key);
    // The object table's keys in the order they entered it.
    const std::vector<std::string>& GetObjectKeys() const { return m_cachedObjectOrder; }

    // Answers. The step answer processing runs for every successful answer:
    // parses the "resources" table into a handler (its objects enter the
    // object table and its "extra_data" is raised as ServerEvents::ExtraData),
    // marks it and its objects for disk when the request asks, and stores it
    // under the request key, replacing a previous answer.
    std::shared_ptr<ResponseObjectHandler> CreateObjectHandler(TBCore::Utils::JsonTable resources,
                                                               const std::string& cacheKey, bool cacheToDisk);
    void AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler);
    // The cached answer for a request: built from the listed objects when
    // they and their dependencies are all cached, else the answer stored
    // under its key with its fallbacks refreshed; none otherwise.
    std::shared_ptr<ResponseObjectHandler> GetCachedObjectHandler(const CacheLookup& lookup);

    // Keeps only important objects and those a queue item depends on, and
    // only answers that are important, marked for disk, or stored under the
    // key of such a queue item.
    void Clear();

private:
    struct Token {
        explicit Token() = default;
    };

public:
    // For Create only.
    ServerCache(Token, std::function<int64_t()> serverTimeOffset);

private:

    std::shared_ptr<ResponseObjectHandler> CheckForCachedObjects(const CacheLookup& lookup);
    std::shared_ptr<ResponseObjectHandler> CheckForCachedRequest(const std::string& key) const;
    void InsertObject(const std::string& key, std::shared_ptr<CacheItem> item);

    std::function<int64_t()> m_serverTimeOffset;
    StringMap<std::shared_ptr<CacheItem>> m_cachedObjects;
    std::vector<std::string> m_cachedObjectOrder;
    std::map<std::string, std::shared_ptr<ResponseObjectHandler>, std::less<>> m_requestCache;
};

}  // namespace TBServer::Server
