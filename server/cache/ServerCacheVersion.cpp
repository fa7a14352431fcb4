// The version clean-up of ServerCache: what a new application version keeps
// from the old cache, and the patches that bring a frozen player's cache up
// to date.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/utils/JSON.h"
#include "core/utils/TimeUtils.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "server/cache/CacheSerializer.h"
#include "server/cache/ServerCache.h"
#include "server/objects/ServerObjectFactory.h"
#include "server/server/Server.h"

namespace TBServer::Server {

using platform::Files;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// What the old cache files hand over to the new version.
struct ServerCache::OldCache {
    // Pairs of cache key and object, each key at most once. When both old files hold a kept copy
    // under one key, the file read first supplies it.
    KeptObjects kept;
    // Uploads waiting in the newest old file that decodes; dropped, they
    // would never reach the back end.
    std::vector<std::shared_ptr<Request>> requests;
};

// Takes one of two paths. A frozen player keeps the cache as loaded and has the patches laid over
// it in list order, so a later patch is applied on top of an earlier one. Any other player gets a
// cleaned cache into which the kept objects and waiting uploads are put back.
void ServerCache::CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                                    const std::vector<std::string>& diffsToApplyForFrozen) {
    // The server is held weakly; when it is already gone, the player counts as not frozen and the
    // clean-up path runs.
    const std::shared_ptr<Server> server = m_server.lock();
    const bool frozen = server != nullptr && server->GetAuthDetails().freezeRequests;
    if (frozen) {
        LoadCache();
        for (const std::string& version : diffsToApplyForFrozen) LoadAndApplyDiff(version);
    } else {
        // This has to come before NukeLocalCache: whatever should outlive the old files must be in
        // memory by then.
        OldCache old = ReadOldCache(objectTypesToKeep);
        NukeLocalCache();
        LoadCache();
        // Put in after the load, so that the kept objects are applied on top of whatever LoadCache
        // brings in.
        SaveObjectsKeptFromCache(old.kept);
        for (std::shared_ptr<Request>& request : old.requests) {
            // Set before the move, because the pointer is empty once the request has been handed
            // to the queue.
            request->retryRequestFromDisk = true;
            QueueSavedRequest(std::move(request));
        }
    }
    WriteOutSerializeCache(false);
}

ServerCache::OldCache ServerCache::ReadOldCache(const std::vector<std::string>& objectTypesToKeep) {
    OldCache old;
    std::set<std::string, std::less<>> collected;
    std::optional<std::vector<std::shared_ptr<Request>>> newestRequests;
    // Adds one file's content to the result. A stream that is missing or does not decode returns
    // early and leaves what an earlier file gave untouched.
    const auto collect = [&](const std::optional<std::string>& stream) {
        if (!stream) return;
        std::optional<CacheSerializer> snapshot = CacheSerializer::Decode(*stream);
        if (!snapshot) return;
        for (auto& [key, object] : snapshot->cacheObjects) {
            // An object without a type never matches the list, so it is dropped.
            const bool kept = object->objectType && std::find(objectTypesToKeep.begin(), objectTypesToKeep.end(),
                                                              *object->objectType) != objectTypesToKeep.end();
            // The type is tested before the key is recorded, so a copy of an unlisted type does
            // not block a later one. If the first file holds key "a" with an unlisted type and the
            // second holds it with a listed type, the second copy is kept.
            if (kept && collected.insert(key).second) old.kept.emplace_back(key, std::move(object));
        }
        std::vector<std::shared_ptr<Request>> requests;
        for (auto& entry : snapshot->localCache) requests.push_back(std::move(entry.second));
        // Requests are replaced as a whole, not merged. With three in the first file and two in
        // the second, two remain; if the second does not decode, the three stay. A decoded file
        // without requests leaves none.
        newestRequests = std::move(requests);
    };
    // The reading order matters: for objects the first file wins, for requests the last one that
    // decodes.
    if (Files::Exists(DataFile(CACHE_FILE_BZIP))) collect(GetStreamForBZip(CACHE_FILE_BZIP));
    // Either generation: a missing current one still leaves the previous.
    if (Files::Exists(DataFile(CACHE_FILE_CURRENT)) || Files::Exists(DataFile(CACHE_FILE_PREVIOUS))) {
        collect(GetStreamForGZip(CACHE_FILE_GZIP));
    }
    if (newestRequests) old.requests = std::move(*newestRequests);
    return old;
}

void ServerCache::SaveObjectsKeptFromCache(const KeptObjects& cachedObjects) {
    for (const auto& [key, object] : cachedObjects) {
        if (object != nullptr) ReplaceObject(key, object);
    }
}

// Applies one patch asset. A missing, empty or undecodable asset, or one without a
// "cached_objects" table, leaves the cache as it was.
void ServerCache::LoadAndApplyDiff(const std::string& fileName) {
    const std::string path = std::string(DIFFS_FOLDER) + fileName;
    if (!platform::Resources::HasAsset(path)) return;
    const std::optional<std::string> text = platform::Resources::LoadText(path);
    if (!text || text->empty()) return;
    bool success = false;
    const JsonValue decoded = JSON::JsonDecode(*text, success);
    const JsonTable* root = success ? decoded.AsTable() : nullptr;
    const JsonValue* objects = root != nullptr ? root->Find("cached_objects") : nullptr;
    if (objects == nullptr || !objects->IsTable()) return;

    for (const auto& [key, value] : *objects->AsTable()) {
        if (key.empty() || !value.IsTable()) continue;
        // A copy of its own, since the decoded tree ends with this function while the object may
        // go on sharing the data.
        auto data = std::make_shared<const JsonTable>(*value.AsTable());
        // An object already in the cache is patched in place and needs no "object_type"; only a
        // key new to the cache does.
        if (const std::shared_ptr<CacheItem> item = GetObject(key)) {
            item->objectData->ParseResponse(std::move(data), true);
            continue;
        }
        // Looked up while data still owns the table; the parse below takes the pointer away.
        const JsonValue* type = data->Find("object_type");
        if (type == nullptr || !type->IsString()) continue;
        auto object = ServerObjectFactory::CreateInstance(*type->AsString());
        if (object == nullptr) continue;
        object->ParseResponse(std::move(data), true);
        object->SetWriteToDisk();
        // Inserted only after parsing, so the cache does not receive an object that is still
        // unfilled.
        InsertObject(key, std::make_shared<CacheItem>(
                              CacheItem{std::move(object), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()}));
    }
}

}  // namespace TBServer::Server
