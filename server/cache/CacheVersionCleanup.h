// The cache's version clean-up: what a new application version keeps from
// the old cache, and the patches that bring a frozen player's cache up to
// date.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class CacheFileStore;
class ObjectTable;
class Server;

class CacheVersionCleanup {
public:
    static constexpr const char* DIFFS_FOLDER = "Configs/Diffs/";

    using KeptObjects = std::vector<std::pair<std::string, std::shared_ptr<Requests::ServerObjectDocument>>>;

    // `server` is the owner's back-end client, whose freeze flag chooses the
    // clean-up and whose queue takes the waiting uploads back.
    CacheVersionCleanup(ObjectTable& objects, CacheFileStore& files, const std::weak_ptr<Server>& server);

    // Players whose requests are frozen (the back-end client's flag) keep
    // the whole cache and get the patches, in order; others keep only the
    // objects of the given types and the waiting uploads, and take the rest
    // from the shipped cache. Ends by writing the cache file.
    void CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                           const std::vector<std::string>& diffsToApplyForFrozen);
    // The patch resource "Configs/Diffs/" + version.
    void LoadAndApplyDiff(const std::string& fileName);
    void SaveObjectsKeptFromCache(const KeptObjects& cachedObjects);

private:
    struct OldCache;
    OldCache ReadOldCache(const std::vector<std::string>& objectTypesToKeep);

    ObjectTable& m_objects;
    CacheFileStore& m_files;
    const std::weak_ptr<Server>& m_server;
};

}  // namespace TBServer::Server
