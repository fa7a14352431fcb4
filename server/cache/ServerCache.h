// The back-end client's memory of what the back end has sent: an object
// table of shared documents by id (ObjectTable), where a later copy replaces
// the cached one only when it is newer, and an answer table of handlers by
// request key (AnswerTable). The tables survive restarts in a cache file
// (CacheFileStore), and a new application version cleans the cache first
// (CacheVersionCleanup). The cache answers the queue's look-ups from both
// tables; everything else it forwards to its parts.
//
// Main thread only, and unlocked: the queue's look-ups, answer processing
// (which decodes on a worker thread but calls CreateObjectHandler back on the
// main thread), the callers' getters, pause and start-up.
//
// Made through Create, since its answers keep a weak handle to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "server/cache/AnswerTable.h"
#include "server/cache/CacheFileStore.h"
#include "server/cache/CacheVersionCleanup.h"
#include "server/cache/ObjectTable.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class ResponseObjectHandler;
struct PreparedResources;
class CacheSearchCriteria;
class CacheSerializer;
class Server;

class ServerCache : public std::enable_shared_from_this<ServerCache> {
public:
    using CacheItem = ObjectTable::CacheItem;

    // What the queue tells the cache about a request it looks up.
    struct CacheLookup {
        std::string cacheKey{};
        // Objects that can answer the request without a stored answer.
        std::vector<std::string> cacheObjectIDs{};
        bool requireCacheDependencies = true;
        // Build an answer from the table's matching objects.
        std::shared_ptr<CacheSearchCriteria> hitCacheSearch{};
        std::vector<std::shared_ptr<CacheSearchCriteria>> helperCacheSearch{};
    };

    // Files in the persistent data folder and shipped resources.
    static constexpr const char* CACHE_FILE_GZIP = CacheFileStore::CACHE_FILE_GZIP;
    static constexpr const char* CACHE_FILE_CURRENT = CacheFileStore::CACHE_FILE_CURRENT;
    static constexpr const char* CACHE_FILE_PREVIOUS = CacheFileStore::CACHE_FILE_PREVIOUS;
    static constexpr const char* CACHE_FILE_BZIP = CacheFileStore::CACHE_FILE_BZIP;
    static constexpr const char* CACHE_FILE_BINARY = CacheFileStore::CACHE_FILE_BINARY;
    static constexpr const char* CACHE_FILE_JSON = CacheFileStore::CACHE_FILE_JSON;
    static constexpr const char* SHIPPED_SNAPSHOT = CacheFileStore::SHIPPED_SNAPSHOT;
    static constexpr const char* SHIPPED_JSON = CacheFileStore::SHIPPED_JSON;
    static constexpr const char* DIFFS_FOLDER = CacheVersionCleanup::DIFFS_FOLDER;
    static constexpr const char* FILE_TO_LOAD_KEY = CacheFileStore::FILE_TO_LOAD_KEY;
    static constexpr const char* SAVED_REQUEST_PREFIX = CacheFileStore::SAVED_REQUEST_PREFIX;

    // Only Create makes one.
    class Token {
        friend class ServerCache;
        explicit Token() = default;
    };

    // `serverTimeOffset` gives the back end's clock minus the device's, in
    // milliseconds; none means 0.
    static std::shared_ptr<ServerCache> Create(std::function<int64_t()> serverTimeOffset = nullptr);
    ServerCache(Token, std::function<int64_t()> serverTimeOffset);
    ServerCache(const ServerCache&) = delete;
    ServerCache& operator=(const ServerCache&) = delete;

    // Device epoch milliseconds plus the server-clock offset.
    int64_t GetServerNow() const;
    // Whether an answer is younger than `cacheTimeout` milliseconds on the
    // server clock; an answer exactly that old is stale.
    bool IsFresh(const ResponseObjectHandler& answer, int64_t cacheTimeout) const;

    // Objects; see ObjectTable.
    std::shared_ptr<CacheItem> GetObject(std::optional<std::string_view> key) const { return m_objects.GetObject(key); }
    const CacheItem* PeekObject(std::string_view key) const { return m_objects.PeekObject(key); }
    std::shared_ptr<CacheItem> GetObjectNear(std::string_view key, size_t& cursor) const {
        return m_objects.GetObjectNear(key, cursor);
    }
    std::shared_ptr<CacheItem> SetObject(const std::string& key, std::shared_ptr<Requests::ServerObjectDocument> doc);
    void SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item);
    void StoreAgainForDisk(const std::string& key, const std::shared_ptr<Requests::ServerObjectDocument>& doc,
                           int64_t now) {
        m_objects.StoreAgainForDisk(key, doc, now);
    }
    void SetCacheItemImportant(std::string_view key, bool flag) { m_objects.SetCacheItemImportant(key, flag); }
    void RemoveObject(std::string_view key) { m_objects.RemoveObject(key); }
    // The object table's keys in the order they entered it.
    const std::vector<std::string>& GetObjectKeys() const { return m_objects.GetObjectKeys(); }

    // Answers. The step answer processing runs for every successful answer:
    // parses the "resources" table into a handler (its objects enter the
    // object table and its "extra_data" is raised as ServerEvents::ExtraData),
    // marks it and its objects for disk when the request asks, and stores it
    // under the request key, replacing a previous answer.
    std::shared_ptr<ResponseObjectHandler> CreateObjectHandler(TBCore::Utils::JsonTable resources,
                                                               const std::string& cacheKey, bool cacheToDisk);
    // The same for resources read from an answer's text.
    std::shared_ptr<ResponseObjectHandler> CreatePreparedObjectHandler(PreparedResources resources,
                                                               const std::string& cacheKey, bool cacheToDisk);
    void AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler);
    // The cached answer for a request: built from the listed objects when
    // they and their dependencies are all cached, else the answer stored
    // under its key with its fallbacks refreshed; none otherwise.
    std::shared_ptr<ResponseObjectHandler> GetCachedObjectHandler(const CacheLookup& lookup);

    // The matches of a criterion, in the object table's order.
    std::vector<std::shared_ptr<Requests::ServerObjectDocument>> SearchCache(const CacheSearchCriteria& criteria) {
        return m_objects.SearchCache(criteria);
    }

    // Keeps only important objects and those a queue item depends on, and
    // only answers that are important, marked for disk, or stored under the
    // key of such a queue item.
    void Clear();
    // Empties both tables and deletes every cache file but the JSON one.
    void NukeLocalCache() { m_files.NukeLocalCache(); }

    // The back-end client whose queue the cache file saves and refills;
    // without one no requests are saved or restored.
    void SetServer(std::weak_ptr<Server> server) { m_server = std::move(server); }

    // The cache file; see CacheFileStore.
    bool WriteOutSerializeCache(bool threaded) { return m_files.WriteOutSerializeCache(threaded); }
    // True when "drelk_cache.dat.gz1" was written.
    bool ProcessFileCacheWrite(const std::string& dataPath, const CacheSerializer& cacheSerialized);
    void LoadCache() { m_files.LoadCache(); }
    // Applies "FILE_TO_LOAD" and returns the name of the generation to read.
    std::string GetFileToLoad(const std::string& fileName) { return m_files.GetFileToLoad(fileName); }
    int32_t GetFileToLoadNumber() const { return m_files.GetFileToLoadNumber(); }
    // Error and finished actions of requests restored from the file.
    static void CachedRequestFailed(const TBCore::Utils::JsonTable&) {}
    static void CachedRequestSuccess(std::shared_ptr<ResponseObjectHandler>) {}

    // A new application version; see CacheVersionCleanup.
    void CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                           const std::vector<std::string>& diffsToApplyForFrozen);
    // The patch resource "Configs/Diffs/" + version.
    void LoadAndApplyDiff(const std::string& fileName) { m_versionCleanup.LoadAndApplyDiff(fileName); }
    using KeptObjects = CacheVersionCleanup::KeptObjects;
    void SaveObjectsKeptFromCache(const KeptObjects& cachedObjects);

private:
    std::shared_ptr<ResponseObjectHandler> CheckForCachedObjects(const CacheLookup& lookup);
    std::shared_ptr<ResponseObjectHandler> BuildFromSearch(const CacheLookup& lookup);

    std::function<int64_t()> m_serverTimeOffset;
    std::weak_ptr<Server> m_server;
    ObjectTable m_objects;
    AnswerTable m_answers;
    CacheFileStore m_files;
    CacheVersionCleanup m_versionCleanup;
};

}  // namespace TBServer::Server
