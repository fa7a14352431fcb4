// The cache's object table: shared server documents by id, in the order
// their ids entered, where a later copy replaces the cached one only when it
// is newer.
//
// Each entry is allocated once and stays where it is until it leaves; the
// entries are kept in their order and found by key through a flat table of
// slots (open addressing, linear probing), so a look-up reads one slot and
// one entry, and walking the table in order looks nothing up.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/cache/StringHash.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class CacheSearchCriteria;

class ObjectTable {
public:
    // One entry; answers keep the entries they saw, so an entry is shared
    // and changes in place.
    struct CacheItem {
        std::shared_ptr<Requests::ServerObjectDocument> objectData;
        // Kept by Clear; carried over when the entry is replaced.
        bool isImportant = false;
        // Device epoch milliseconds of the last store of this entry.
        int64_t createdTime = 0;
    };
    using Document = std::shared_ptr<Requests::ServerObjectDocument>;
    using KeySet = std::set<std::string, std::less<>>;

    ObjectTable() = default;
    // The slots point into the table's own entries.
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // None for no key or an absent one.
    std::shared_ptr<CacheItem> GetObject(std::optional<std::string_view> key) const;
    // The same without sharing the entry, for a look that keeps nothing.
    const CacheItem* PeekObject(std::string_view key) const;
    // GetObject for keys looked up in about the order they entered: the
    // entry at `cursor` in that order is tried first, and a match moves the
    // cursor past it, so such keys are found without hashing.
    std::shared_ptr<CacheItem> GetObjectNear(std::string_view key, size_t& cursor) const;
    // Stores the document in a new item made now; returns that item, also
    // when the table kept its own newer entry. A null document stores nothing.
    std::shared_ptr<CacheItem> SetObject(const std::string& key, Document doc);
    // SetObject for a document that may be the one the table holds under
    // the key already, without the item it would make and drop then; `now`
    // is the time a stored item takes. The document the table held under
    // the key is marked for disk first.
    void StoreAgainForDisk(const std::string& key, const Document& doc, int64_t now);
    // The incoming item replaces the entry when its object is newer, taking
    // over its importance; otherwise the entry stays and only takes the
    // incoming creation time.
    void SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item);
    void SetCacheItemImportant(std::string_view key, bool flag);
    void RemoveObject(std::string_view key);
    // Adds an entry under a key the table does not hold yet.
    void InsertObject(const std::string& key, std::shared_ptr<CacheItem> item);
    // Stores a new item made at `now`, marked for disk, replacing any entry;
    // returns that item.
    std::shared_ptr<CacheItem> ReplaceObject(std::string key, Document doc, int64_t now);
    // Room for this many entries, before a file fills the table.
    void Reserve(size_t count);

    // The keys in the order they entered.
    const std::vector<std::string>& GetObjectKeys() const { return m_cachedObjectOrder; }
    size_t Size() const { return m_entries.size(); }
    // The entry under a key of GetObjectKeys; throws std::out_of_range for
    // any other key.
    const CacheItem& At(const std::string& key) const;
    // Calls visit(key, item) for every entry, in the order of GetObjectKeys.
    template <typename Visit>
    void ForEachInOrder(Visit&& visit) const {
        for (const std::unique_ptr<Entry>& entry : m_entries) visit(entry->key, *entry->item);
    }
    // The matches of a criterion, in the table's order.
    std::vector<Document> SearchCache(const CacheSearchCriteria& criteria) const;

    // Keeps only important entries and those a queue item depends on, and
    // returns the request keys of those queue items.
    KeySet KeepImportantAndDependant();
    void Clear();

private:
    struct Entry {
        std::string key;
        std::shared_ptr<CacheItem> item;
        size_t hash;
    };
    // An empty slot has no entry; a filled one keeps its entry's hash
    // beside it, so probing compares few keys and growing hashes none.
    struct Slot {
        Entry* entry = nullptr;
        size_t hash = 0;
    };

    static size_t HashOf(std::string_view key);
    Entry* Find(std::string_view key) const;
    // The slot holding the key, else the empty slot where it would go.
    // There is at least one slot.
    size_t FindSlot(std::string_view key, size_t hash) const;
    // Slots for `count` entries, before one is added.
    void Room(size_t count);
    void Rehash(size_t slots);
    // Adds an entry under a key the table does not hold, in the empty slot
    // FindSlot gave after Room.
    void Add(size_t slot, std::string key, size_t hash, std::shared_ptr<CacheItem> item);
    // Takes the entry's slot out, moving later slots of its run back.
    void EraseSlot(size_t slot);

    std::shared_ptr<CacheItem> MakeItem(Document doc, int64_t now) const;
    // SetCacheItem once the key was looked up.
    void SetCacheItemAt(Entry* found, const std::string& key, std::shared_ptr<CacheItem> item);

    // In the order the keys entered, beside their keys for GetObjectKeys.
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<std::string> m_cachedObjectOrder;
    // A power of two in size, at most half full.
    std::vector<Slot> m_slots;
};

}  // namespace TBServer::Server
