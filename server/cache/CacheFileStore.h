// The cache file store: the object and answer tables, and the queued
// requests that must survive a restart, written to a cache file with two
// generations in the persistent data folder; at start-up the newest file
// that decodes is read back, older file names still read, and a snapshot
// shipped with the game fills a fresh installation.
//
// Main thread only, but for the threaded write, which takes the write lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/frame/Routine.h"

namespace TBServer::Server {

class AnswerTable;
class CacheSerializer;
class ObjectTable;
class Request;
class Server;
class ServerCache;

class CacheFileStore {
public:
    // Files in the persistent data folder and shipped resources.
    static constexpr const char* CACHE_FILE_GZIP = "drelk_cache.dat.gz";
    static constexpr const char* CACHE_FILE_CURRENT = "drelk_cache.dat.gz1";
    static constexpr const char* CACHE_FILE_PREVIOUS = "drelk_cache.dat.gz2";
    static constexpr const char* CACHE_FILE_BZIP = "drelk_cache.dat.bz";
    static constexpr const char* CACHE_FILE_BINARY = "drelk_cache.dat";
    static constexpr const char* CACHE_FILE_JSON = "drelk_cache.txt";
    static constexpr const char* SHIPPED_SNAPSHOT = "Configs/drelk_cache_serialized";
    static constexpr const char* SHIPPED_JSON = "Configs/drelk_cache";
    static constexpr const char* FILE_TO_LOAD_KEY = "FILE_TO_LOAD";
    static constexpr const char* SAVED_REQUEST_PREFIX = "saved_request_";

    // `owner` is the cache the restored answers belong to; `server` is the
    // owner's back-end client, whose queue is saved and refilled (none: no
    // requests are saved or restored).
    CacheFileStore(ServerCache& owner, ObjectTable& objects, AnswerTable& answers, const std::weak_ptr<Server>& server);
    CacheFileStore(const CacheFileStore&) = delete;
    CacheFileStore& operator=(const CacheFileStore&) = delete;

    // Writes what is marked for disk and the queued requests that must
    // survive a restart; threaded, the file is compressed and written on a
    // worker thread after the snapshot is encoded here. True when the file
    // was written before returning; its sync and rename may still be on the
    // files' writer thread (Files::FinishBackgroundWrites waits for them).
    bool WriteOutSerializeCache(bool threaded);
    // True when "drelk_cache.dat.gz1" was written.
    bool ProcessFileCacheWrite(const std::string& dataPath, const CacheSerializer& cacheSerialized);
    // The start-up read: the newest cache file that decodes, else the shipped
    // snapshot, else the JSON form. A file that does not decode removes
    // every cache file and the read starts over once.
    void LoadCache();
    // Applies "FILE_TO_LOAD" and returns the name of the generation to read.
    std::string GetFileToLoad(const std::string& fileName);
    int32_t GetFileToLoadNumber() const { return m_fileToLoad; }
    // Empties both tables and deletes every cache file but the JSON one.
    void NukeLocalCache();

    // The snapshot's bytes, none when the file cannot be read.
    std::optional<std::string> GetStreamForGZip(const std::string& path);
    std::optional<std::string> GetStreamForBZip(const std::string& path) const;
    // Queues a request restored from a file again on the back-end client.
    void QueueSavedRequest(std::shared_ptr<Request> request);
    // The path of a file in the persistent data folder.
    std::string DataFile(const std::string& name) const;

private:
    enum class ReadOutcome { Loaded, NoStream, FileFailed, ShippedFailed };

    CacheSerializer BuildSnapshot();
    bool WriteEncoded(const std::string& dataPath, const std::string& encoded);
    bool BothGenerationsHold(const std::string& encoded, const std::string& previous) const;
    ReadOutcome LoadCacheSerialized();
    void LoadCacheJSON();
    std::optional<std::string> GetStreamForBinary(const std::string& path) const;
    bool Restore(CacheSerializer snapshot);
    // Encodes on the calling thread; none, logged, when it cannot.
    std::optional<std::string> Encode(const CacheSerializer& snapshot);
    // The store, alive for as long as its owner is.
    std::shared_ptr<CacheFileStore> SharedSelf();
    static platform::Routine ThreadedWrite(std::shared_ptr<CacheFileStore> store, std::string dataPath,
                                           std::string encoded);

    ServerCache& m_owner;
    ObjectTable& m_objects;
    AnswerTable& m_answers;
    const std::weak_ptr<Server>& m_server;
    // Held for the whole file write, so a threaded and a synchronous write
    // never overlap.
    std::mutex m_cacheWriteLock;
    // The generation to read next; raised by every failed read.
    int32_t m_fileToLoad = 1;
    // The current generation failed to read: the next write replaces it
    // rather than rotating it over the previous, good one.
    bool m_currentGenerationDamaged = false;
    // What the start-up read found in the current generation, until a write
    // replaces it.
    std::optional<std::string> m_currentAsRead;
    // The length of the last snapshot read or encoded, which sizes the next
    // encoding. Main thread only.
    size_t m_lastEncodedSize = 0;
};

}  // namespace TBServer::Server
