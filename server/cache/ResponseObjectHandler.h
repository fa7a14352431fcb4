// One back-end answer as its requester sees it: the hits in answer order, the
// helper objects that came with them, the creation key and time. The handler
// owns no objects: it keeps their ids and reads them from the cache's object
// table, falling back to the entry it last saw for an id once the object has
// left the table.
//
// Getters never fail: a foreign id, an index out of range, an object that was
// never built or one of another class gives null. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "server/cache/AnswerTextReader.h"
#include "server/cache/IdSet.h"
#include "server/cache/ServerCache.h"
#include "server/cache/StringHash.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class CacheSearchCriteria;

class ResponseObjectHandler {
public:
    using Document = std::shared_ptr<Requests::ServerObjectDocument>;

    // What the cache file keeps of an answer. The creation key is left out:
    // when a player is created it is the per-player signing key, which only
    // the secret store may hold.
    struct SavedForm {
        int64_t creationTime = 0;
        std::vector<std::optional<std::string>> order;
        std::vector<std::string> hitObjectIDs;
        std::vector<std::string> helperObjectIDs;
    };

    static constexpr std::array<std::string_view, 2> s_mandatoryServerProperties{"hits", "order"};
    static constexpr std::array<std::string_view, 5> s_standardServerProperties{
        "hits", "order", "helper_objects", "creation_key", "extra_data"};

    // An answer from the back end: its "resources" table. Every object it
    // builds enters the cache's object table; its creation time is the
    // server clock now.
    ResponseObjectHandler(TBCore::Utils::JsonTable resourceData, const std::shared_ptr<ServerCache>& cache);
    // The same answer read from its text: its objects are stored as they
    // would have been from the table.
    ResponseObjectHandler(PreparedResources resources, const std::shared_ptr<ServerCache>& cache);
    // An answer made of cached objects, with the creation time given.
    ResponseObjectHandler(const std::vector<Document>& hits, const std::vector<Document>& helperObjects,
                          const std::shared_ptr<ServerCache>& cache, int64_t createdOnTime);
    // An empty answer that a cache-file read fills.
    explicit ResponseObjectHandler(const std::shared_ptr<ServerCache>& cache);
    virtual ~ResponseObjectHandler() = default;

    // The hit ids in answer order, also those whose object was not built;
    // an order entry that was not text is none.
    int GetNumHits() const { return static_cast<int>(m_order.size()); }
    const std::vector<std::optional<std::string>>& GetOrder() const { return m_order; }
    // The first id of the order.
    std::optional<std::string> GetObjectId() const;
    const std::optional<std::string>& GetCreationKey() const { return m_creationKey; }
    int64_t GetCreationTime() const { return m_creationTime; }
    int GetNumHitIDs() const { return static_cast<int>(m_hitObjectIDs.Size()); }

    // Objects come back populated.
    Document GetHit(std::string_view key) const;
    Document GetHelperObject(std::string_view key) const;
    Document GetCacheFallbackObject(std::string_view key) const;
    Document GetHitFromIndex(int idx) const;

    // The same, null unless the object's class is T or derives from it.
    template <typename T>
    std::shared_ptr<T> GetHit(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(GetHit(key));
    }
    template <typename T>
    std::shared_ptr<T> GetHelperObject(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(GetHelperObject(key));
    }
    template <typename T>
    std::shared_ptr<T> GetHitFromIndex(int idx) const {
        return std::dynamic_pointer_cast<T>(GetHitFromIndex(idx));
    }
    // The first helper, in helper order, whose object in the object table
    // is a T; helpers whose object left the table are passed over.
    template <typename T>
    std::shared_ptr<T> GetHelperObject() const {
        for (const std::string& id : m_helperObjectIDs.Ids()) {
            if (std::dynamic_pointer_cast<T>(TableObject(id)) != nullptr) return GetHelperObject<T>(id);
        }
        return nullptr;
    }
    // Every helper found the same way, in helper order.
    template <typename T>
    std::vector<std::shared_ptr<T>> GetHelperObjects() const {
        std::vector<std::shared_ptr<T>> found;
        for (const std::string& id : m_helperObjectIDs.Ids()) {
            if (std::dynamic_pointer_cast<T>(TableObject(id)) == nullptr) continue;
            if (auto object = GetHelperObject<T>(id)) found.push_back(std::move(object));
        }
        return found;
    }
    // Helpers in the object table whose class is exactly T, by id.
    template <typename T>
    std::map<std::string, std::shared_ptr<T>> GetHelperObjectsDictionary() const {
        std::map<std::string, std::shared_ptr<T>> found;
        for (const std::string& id : m_helperObjectIDs.Ids()) {
            Document object = TableObject(id);
            if (object == nullptr) continue;
            const Requests::ServerObjectDocument& document = *object;
            if (typeid(document) != typeid(T)) continue;
            object->Populate();
            found.emplace(id, std::static_pointer_cast<T>(object));
        }
        return found;
    }

    bool ShouldWriteToDisk() const { return m_writeToDisk; }
    bool IsImportant() const { return m_important; }
    // Set the flag, then the importance of every object of the answer.
    void SetWriteToDisk(bool writeToDisk);
    void SetImportant(bool important);
    // Hits first, then helpers; ids absent from the object table are left alone.
    void SetObjectsAsImportant(bool important);

    const std::optional<std::string>& GetDeletedDependantObjectID() const { return m_deletedDependantObjectID; }
    void SetDeletedDependantObjectID(std::optional<std::string> id) { m_deletedDependantObjectID = std::move(id); }

    // Each hit and helper id still in the object table takes that table's
    // current entry as its fallback; the cache runs it before handing out a
    // stored answer.
    void UpdateFromCacheFallback();

    // Merges the objects of the cache's table that match the hit criterion
    // into the answer, the most recently stored first, ahead of the hits it
    // had; helper criteria add their matches to the helper objects. A
    // temporary object that has left the table then drops out of the order.
    void SearchCache(const CacheSearchCriteria* hitCacheSearch,
                     const std::vector<std::shared_ptr<CacheSearchCriteria>>& helperCacheSearch);

    // Cache-file support. PrepareForSerialize copies what the file keeps;
    // StuffCache marks every object of the answer for disk and puts back
    // into the table those that left it.
    SavedForm PrepareForSerialize() const;
    void StuffCache();
    // Rebuild an empty answer from the file's form, marked for disk as
    // SetWriteToDisk(true) marks it: the id sets from its lists, fallbacks
    // from the object table, whose entries for its ids become important.
    // `cursor` is where in the table's order the next id is looked for
    // first (see ObjectTable::GetObjectNear).
    void HandlePostDeserialize(SavedForm saved, size_t& cursor);
    // The older JSON form: "creation_time", "creation_key", "order",
    // "hit_ids", "helper_object_ids"; anything missing or of another kind
    // counts as empty.
    void LoadFromHashtable(const TBCore::Utils::JsonTable& table);

    virtual std::string ToString() const;

private:
    void ParseResponseData(TBCore::Utils::JsonTable& resourceData);
    static bool CheckForNonStandardObject(const TBCore::Utils::JsonTable& resourceData);
    static void FixNonStandardObject(TBCore::Utils::JsonTable& resourceData);
    void ParseHits(TBCore::Utils::JsonTable& resourceData);
    void ParseHelperObjects(TBCore::Utils::JsonTable& resourceData);
    void ParseExtraData(const TBCore::Utils::JsonTable* extraData);
    void StoreAll(std::vector<std::pair<std::string, Document>>& objects, IdSet& ids);
    void BuildFromCache(const std::vector<Document>& hits, const std::vector<Document>& helperObjects);
    void CheckForRemovedObjects();
    size_t CountDistinctIds() const;

    // Builds the object an answer table names in "object_type", parses it
    // and stores it in the cache; none when the type is missing or unknown.
    static Document ParseObject(std::shared_ptr<const TBCore::Utils::JsonTable> data);
    std::shared_ptr<ServerCache::CacheItem> StoreObject(const std::string& id, Document object) const;
    std::shared_ptr<ServerCache::CacheItem> TableItem(std::string_view id) const;
    Document TableObject(std::string_view id) const;
    // The table's object, else the fallback's, populated.
    Document FindObject(std::string_view id) const;

    int64_t m_creationTime = 0;
    std::optional<std::string> m_creationKey;
    std::vector<std::optional<std::string>> m_order;
    IdSet m_hitObjectIDs;
    IdSet m_helperObjectIDs;
    std::weak_ptr<ServerCache> m_cache;
    std::optional<std::string> m_deletedDependantObjectID;
    bool m_writeToDisk = false;
    bool m_important = false;
    StringMap<std::shared_ptr<ServerCache::CacheItem>> m_cacheFallback;
};

}  // namespace TBServer::Server
