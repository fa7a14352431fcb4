// The back-end client's memory of what the back end has sent: an object
// table of shared documents by id, where a later copy replaces the cached
// one only when it is newer, and an answer table of handlers by request key.
//
// Main thread only, and unlocked: the queue's look-ups, answer processing
// (which decodes on a worker thread but calls CreateObjectHandler back on the
// main thread), the callers' getters, pause and start-up.
//
// The tables survive restarts in a cache file (ServerCacheFile.cpp): two
// generations in the persistent data folder, older names still read, and a
// snapshot shipped with the game for a fresh installation. A new application
// version cleans the cache first (ServerCacheVersion.cpp).
//
// Made through Create, since its answers keep a weak handle to it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/JsonValue.h"
#include "platform/Routine.h"
#include "server/cache/StringHash.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class ResponseObjectHandler;
class CacheSearchCriteria;
class CacheSerializer;
class Request;
class Server;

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
        // Build an answer from the table's matching objects.
        std::shared_ptr<CacheSearchCriteria> hitCacheSearch{};
        std::vector<std::shared_ptr<CacheSearchCriteria>> helperCacheSearch{};
    };

    // Files in the persistent data folder and shipped resources.
    static constexpr const char* CACHE_FILE_GZIP = "drelk_cache.dat.gz";
    static constexpr const char* CACHE_FILE_CURRENT = "drelk_cache.dat.gz1";
    static constexpr const char* CACHE_FILE_PREVIOUS = "drelk_cache.dat.gz2";
    static constexpr const char* CACHE_FILE_BZIP = "drelk_cache.dat.bz";
    static constexpr const char* CACHE_FILE_BINARY = "drelk_cache.dat";
    static constexpr const char* CACHE_FILE_JSON = "drelk_cache.txt";
    static constexpr const char* SHIPPED_SNAPSHOT = "Configs/drelk_cache_serialized";
    static constexpr const char* SHIPPED_JSON = "Configs/drelk_cache";
    static constexpr const char* DIFFS_FOLDER = "Configs/Diffs/";
    static constexpr const char* FILE_TO_LOAD_KEY = "FILE_TO_LOAD";
    static constexpr const char* SAVED_REQUEST_PREFIX = "saved_request_";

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

    // The matches of a criterion, in the object table's order.
    std::vector<std::shared_ptr<Requests::ServerObjectDocument>> SearchCache(const CacheSearchCriteria& criteria);

    // Keeps only important objects and those a queue item depends on, and
    // only answers that are important, marked for disk, or stored under the
    // key of such a queue item.
    void Clear();
    // Empties both tables and deletes every cache file but the JSON one.
    void NukeLocalCache();

    // The back-end client whose queue the cache file saves and refills;
    // without one no requests are saved or restored.
    void SetServer(std::weak_ptr<Server> server) { m_server = std::move(server); }

    // The cache file. Writes what is marked for disk and the queued requests
    // that must survive a restart; threaded, the file is compressed and
    // written on a worker thread after the snapshot is encoded here.
    void WriteOutSerializeCache(bool threaded);
    // True when "drelk_cache.dat.gz1" was written.
    bool ProcessFileCacheWrite(const std::string& dataPath, const CacheSerializer& cacheSerialized);
    // The start-up read: the newest cache file that decodes, else the shipped
    // snapshot, else the JSON form. A file that does not decode removes
    // every cache file and the read starts over once.
    void LoadCache();
    // Applies "FILE_TO_LOAD" and returns the name of the generation to read.
    std::string GetFileToLoad(const std::string& fileName);
    int32_t GetFileToLoadNumber() const { return m_fileToLoad; }
    // Error and finished actions of requests restored from the file.
    static void CachedRequestFailed(const TBCore::Utils::JsonTable&) {}
    static void CachedRequestSuccess(std::shared_ptr<ResponseObjectHandler>) {}

    // A new application version: players whose requests are frozen (the
    // back-end client's flag) keep the whole cache and get the patches, in
    // order; others keep only the objects of the given types and the
    // waiting uploads, and take the rest from the shipped cache. Ends by
    // writing the cache file.
    void CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                           const std::vector<std::string>& diffsToApplyForFrozen);
    // The patch resource "Configs/Diffs/" + version.
    void LoadAndApplyDiff(const std::string& fileName);
    using KeptObjects = std::vector<std::pair<std::string, std::shared_ptr<Requests::ServerObjectDocument>>>;
    void SaveObjectsKeptFromCache(const KeptObjects& cachedObjects);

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
    // Stores a new item made now, marked for disk, replacing any entry.
    void ReplaceObject(const std::string& key, std::shared_ptr<Requests::ServerObjectDocument> doc);
    std::shared_ptr<ResponseObjectHandler> BuildFromSearch(const CacheLookup& lookup);

    // Cache file internals (ServerCacheFile.cpp).
    CacheSerializer BuildSnapshot();
    bool WriteEncoded(const std::string& dataPath, const std::string& encoded);
    enum class ReadOutcome { Loaded, NoStream, FileFailed, ShippedFailed };
    ReadOutcome LoadCacheSerialized();
    void LoadCacheJSON();
    // The snapshot's bytes, none when the file cannot be read.
    std::optional<std::string> GetStreamForGZip(const std::string& path);
    std::optional<std::string> GetStreamForBZip(const std::string& path) const;
    std::optional<std::string> GetStreamForBinary(const std::string& path) const;
    bool Restore(const CacheSerializer& snapshot);
    void QueueSavedRequest(std::shared_ptr<Request> request);
    std::string DataFile(const std::string& name) const;
    static platform::Routine ThreadedWrite(std::shared_ptr<ServerCache> cache, std::string dataPath,
                                           std::string encoded);

    // Version clean-up internals (ServerCacheVersion.cpp).
    struct OldCache;
    OldCache ReadOldCache(const std::vector<std::string>& objectTypesToKeep);

    std::function<int64_t()> m_serverTimeOffset;
    StringMap<std::shared_ptr<CacheItem>> m_cachedObjects;
    std::vector<std::string> m_cachedObjectOrder;
    std::map<std::string, std::shared_ptr<ResponseObjectHandler>, std::less<>> m_requestCache;
    std::weak_ptr<Server> m_server;
    // Held for the whole file write, so a threaded and a synchronous write
    // never overlap.
    std::mutex m_cacheWriteLock;
    // The generation to read next; raised by every failed read.
    int32_t m_fileToLoad = 1;
    // The current generation failed to read: the next write replaces it
    // rather than rotating it over the previous, good one.
    bool m_currentGenerationDamaged = false;
};

}  // namespace TBServer::Server
