/*
 * Carries cached data over to a new version in one of two ways, chosen by the server's
 * freezeRequests setting. When frozen, the cache is loaded as it stands and bundled diffs are
 * merged into it. Otherwise objects of the listed types and waiting requests are first read from
 * the old files into memory, the local cache is nuked and loaded anew, and both are put back.
 * Either way the result is written out at the end.
 */
#include "server/cache/CacheVersionCleanup.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/utils/json/JSON.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/storage/Files.h"
#include "platform/objects/Resources.h"
#include "server/cache/CacheFileStore.h"
#include "server/cache/CacheSerializer.h"
#include "server/cache/ObjectTable.h"
#include "server/objects/ServerObjectFactory.h"
#include "server/server/Server.h"

namespace TBServer::Server {

using platform::Files;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// The server is held weakly and locked when a clean-up runs, so this object does not keep it
// alive.
CacheVersionCleanup::CacheVersionCleanup(ObjectTable& objects, CacheFileStore& files,
                                         const std::weak_ptr<Server>& server)
    : m_objects(objects), m_files(files), m_server(server) {}

// What the old cache files hand over to the new version.
struct CacheVersionCleanup::OldCache {
    // At most one object per key, in the order they were found.
    KeptObjects kept;
    // Uploads waiting in the newest old file that decodes; dropped, they
    // would never reach the back end.
    std::vector<std::shared_ptr<Request>> requests;
};

void CacheVersionCleanup::CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                                            const std::vector<std::string>& diffsToApplyForFrozen) {
    const std::shared_ptr<Server> server = m_server.lock();
    // A server that is already gone counts as not frozen, so the old cache is then cleaned.
    const bool frozen = server != nullptr && server->GetAuthDetails().freezeRequests;
    if (frozen) {
        m_files.LoadCache();
        // Applied in the given order, so a later diff works on what an earlier one left.
        for (const std::string& version : diffsToApplyForFrozen) LoadAndApplyDiff(version);
    } else {
        // Must come before NukeLocalCache: from then on, just what `old` holds in memory is
        // carried over.
        OldCache old = ReadOldCache(objectTypesToKeep);
        m_files.NukeLocalCache();
        m_files.LoadCache();
        SaveObjectsKeptFromCache(old.kept);
        for (std::shared_ptr<Request>& request : old.requests) {
            // Set whatever the saved flag said, and before queueing, while the request is still
            // owned here.
            request->retryRequestFromDisk = true;
            m_files.QueueSavedRequest(std::move(request));
        }
    }
    // Runs after the diffs or kept objects are in place, so the written cache can include them.
    m_files.WriteOutSerializeCache(false);
}

CacheVersionCleanup::OldCache CacheVersionCleanup::ReadOldCache(const std::vector<std::string>& objectTypesToKeep) {
    OldCache old;
    std::set<std::string, std::less<>> collected;
    std::optional<std::vector<std::shared_ptr<Request>>> newestRequests;
    // A stream that is missing or does not decode leaves what was collected so far untouched.
    const auto collect = [&](const std::optional<std::string>& stream) {
        if (!stream) return;
        std::optional<CacheSerializer> snapshot = CacheSerializer::Decode(*stream);
        if (!snapshot) return;
        for (auto& [key, object] : snapshot->cacheObjects) {
            const bool kept = object->objectType && std::find(objectTypesToKeep.begin(), objectTypesToKeep.end(),
                                                              *object->objectType) != objectTypesToKeep.end();
            // The key is recorded just for kept objects, so one of an unlisted type in the first
            // file does not block the same key in the second. Between two kept ones, the first
            // read stays.
            if (kept && collected.insert(key).second) old.kept.emplace_back(key, std::move(object));
        }
        std::vector<std::shared_ptr<Request>> requests;
        for (auto& entry : snapshot->localCache) requests.push_back(std::move(entry.second));
        // Replaces rather than appends, so the last file that decodes decides, even with an empty
        // list.
        newestRequests = std::move(requests);
    };
    if (Files::Exists(m_files.DataFile(CacheFileStore::CACHE_FILE_BZIP)))
        collect(m_files.GetStreamForBZip(CacheFileStore::CACHE_FILE_BZIP));
    // Either generation: a missing current one still leaves the previous.
    if (Files::Exists(m_files.DataFile(CacheFileStore::CACHE_FILE_CURRENT)) ||
        Files::Exists(m_files.DataFile(CacheFileStore::CACHE_FILE_PREVIOUS))) {
        collect(m_files.GetStreamForGZip(CacheFileStore::CACHE_FILE_GZIP));
    }
    if (newestRequests) old.requests = std::move(*newestRequests);
    return old;
}

void CacheVersionCleanup::SaveObjectsKeptFromCache(const KeptObjects& cachedObjects) {
    // Taken once, so all kept objects share the same time.
    const int64_t now = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    for (const auto& [key, object] : cachedObjects) {
        if (object != nullptr) m_objects.ReplaceObject(key, object, now);
    }
}

// A missing asset, empty text, bad JSON or a root without a "cached_objects" table leaves the
// cache unchanged, with no error reported.
void CacheVersionCleanup::LoadAndApplyDiff(const std::string& fileName) {
    const std::string path = std::string(DIFFS_FOLDER) + fileName;
    if (!platform::Resources::HasAsset(path)) return;
    const std::optional<std::string> text = platform::Resources::LoadText(path);
    if (!text || text->empty()) return;
    bool success = false;
    const JsonValue decoded = JSON::JsonDecode(*text, success);
    // `root` and `objects` point into `decoded`, which must outlive the loop below.
    const JsonTable* root = success ? decoded.AsTable() : nullptr;
    const JsonValue* objects = root != nullptr ? root->Find("cached_objects") : nullptr;
    if (objects == nullptr || !objects->IsTable()) return;

    for (const auto& [key, value] : *objects->AsTable()) {
        if (key.empty() || !value.IsTable()) continue;
        auto data = std::make_shared<const JsonTable>(*value.AsTable());
        // An object already in the table is updated in place and keeps its class; the diff's
        // "object_type" matters just for new ones.
        if (const std::shared_ptr<ObjectTable::CacheItem> item = m_objects.GetObject(key)) {
            item->objectData->ParseResponse(std::move(data), true);
            continue;
        }
        // Points into `data`, so it has to be used before `data` is moved into ParseResponse.
        const JsonValue* type = data->Find("object_type");
        if (type == nullptr || !type->IsString()) continue;
        auto object = ServerObjectFactory::CreateInstance(*type->AsString());
        if (object == nullptr) continue;
        object->ParseResponse(std::move(data), true);
        // Marked before the insert, so the object is ready for the write that ends
        // CleanAndLoadCache.
        object->SetWriteToDisk();
        m_objects.InsertObject(key, std::make_shared<ObjectTable::CacheItem>(ObjectTable::CacheItem{
                                        std::move(object), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()}));
    }
}

}  // namespace TBServer::Server
