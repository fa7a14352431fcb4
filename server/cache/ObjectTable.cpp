/*
 * Holds cached documents by key and decides on a store whether the incoming copy takes the place
 * of the held one. m_entries owns the entries and m_cachedObjectOrder repeats their keys at the
 * same positions, so the two must change together; m_slots only points at entries and can be
 * rebuilt from them. A store looks the key up, then adds an entry, swaps the item of the found one
 * or gives that item a new time. Items are shared: a swap leaves earlier holders with the old
 * item, while a new time reaches them too.
 */
#include "server/cache/ObjectTable.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/utils/time/TimeUtils.h"
#include "server/cache/CacheSearchCriteria.h"

namespace TBServer::Server {

namespace {

constexpr size_t MIN_SLOTS = 16;

// At most half full, so a probe soon meets the key or an empty slot.
size_t SlotsFor(size_t count) {
    // Doubling from a power of two keeps the size one, which the masks in FindSlot and Rehash rely
    // on. Eight entries fit 16 slots; nine need 18 and so get 32.
    size_t slots = MIN_SLOTS;
    while (slots < 2 * count) slots *= 2;
    return slots;
}

}  // namespace

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::GetObject(std::optional<std::string_view> key) const {
    if (!key) return nullptr;
    const Entry* found = Find(*key);
    return found != nullptr ? found->item : nullptr;
}

const ObjectTable::CacheItem* ObjectTable::PeekObject(std::string_view key) const {
    const Entry* found = Find(key);
    return found != nullptr ? found->item.get() : nullptr;
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::GetObjectNear(std::string_view key, size_t& cursor) const {
    // A mismatch falls back to the hashed look-up and leaves the cursor where it was, so one key
    // out of order does not lose the place.
    if (cursor < m_entries.size() && m_entries[cursor]->key == key) return m_entries[cursor++]->item;
    return GetObject(key);
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::SetObject(const std::string& key, Document doc) {
    if (doc == nullptr) return nullptr;
    auto item = MakeItem(std::move(doc), TBCore::Utils::TimeUtils::GetEpochTimeMills());
    SetCacheItem(key, item);
    return item;
}

// The held document is the incoming one: unless it counts as newer than
// itself, SetCacheItem would only give the entry the new item's time.
void ObjectTable::StoreAgainForDisk(const std::string& key, const Document& doc, int64_t now) {
    if (doc == nullptr) return;
    Entry* found = Find(key);
    if (found != nullptr) {
        CacheItem& cached = *found->item;
        if (cached.objectData != nullptr) cached.objectData->SetWriteToDisk();
        if (cached.objectData == doc && !doc->IsNewer(doc.get())) {
            cached.createdTime = now;
            return;
        }
    }
    SetCacheItemAt(found, key, MakeItem(doc, now));
}

void ObjectTable::SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item) {
    if (item == nullptr || item->objectData == nullptr) return;
    SetCacheItemAt(Find(key), key, std::move(item));
}

void ObjectTable::SetCacheItemAt(Entry* found, const std::string& key, std::shared_ptr<CacheItem> item) {
    if (found == nullptr) {
        InsertObject(key, std::move(item));
        return;
    }
    CacheItem& cached = *found->item;
    if (item->objectData->IsNewer(cached.objectData.get())) {
        // The flag is copied before the swap, because replacing found->item may free the old item
        // that cached refers to.
        item->isImportant = cached.isImportant;
        found->item = std::move(item);
    } else {
        cached.createdTime = item->createdTime;
    }
}

void ObjectTable::SetCacheItemImportant(std::string_view key, bool flag) {
    if (Entry* found = Find(key)) found->item->isImportant = flag;
}

void ObjectTable::RemoveObject(std::string_view key) {
    if (m_slots.empty()) return;
    const size_t slot = FindSlot(key, HashOf(key));
    const Entry* found = m_slots[slot].entry;
    if (found == nullptr) return;
    // The entry is still owned by m_entries once its slot is gone, so the pointer stays good for
    // the search below.
    EraseSlot(slot);
    // Finding the position walks the entries, so a removal takes time in proportion to the table's
    // size. The key list is erased at the same index first, while the iterator is still valid.
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [found](const std::unique_ptr<Entry>& entry) { return entry.get() == found; });
    m_cachedObjectOrder.erase(m_cachedObjectOrder.begin() + (at - m_entries.begin()));
    m_entries.erase(at);
}

void ObjectTable::InsertObject(const std::string& key, std::shared_ptr<CacheItem> item) {
    const size_t hash = HashOf(key);
    // Room comes before FindSlot, because a rehash would make the slot index stale.
    Room(m_entries.size() + 1);
    const size_t slot = FindSlot(key, hash);
    // A key the table already holds keeps its entry, and the incoming item is dropped.
    if (m_slots[slot].entry == nullptr) Add(slot, key, hash, std::move(item));
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::ReplaceObject(std::string key, Document doc, int64_t now) {
    // The document must not be null. Unlike SetCacheItem, this does not ask which copy is newer,
    // and the new item starts out unimportant even when the old one was important.
    doc->SetWriteToDisk();
    auto item = MakeItem(std::move(doc), now);
    const size_t hash = HashOf(key);
    Room(m_entries.size() + 1);
    const size_t slot = FindSlot(key, hash);
    if (m_slots[slot].entry != nullptr) m_slots[slot].entry->item = item;
    else Add(slot, std::move(key), hash, item);
    return item;
}

void ObjectTable::Reserve(size_t count) {
    m_entries.reserve(count);
    m_cachedObjectOrder.reserve(count);
    Room(count);
}

const ObjectTable::CacheItem& ObjectTable::At(const std::string& key) const {
    const Entry* found = Find(key);
    if (found == nullptr) throw std::out_of_range("no cached object under " + key);
    return *found->item;
}

std::vector<ObjectTable::Document> ObjectTable::SearchCache(const CacheSearchCriteria& criteria) const {
    std::vector<Document> found;
    if (criteria.type == nullptr) return found;
    for (const std::unique_ptr<Entry>& entry : m_entries) {
        const Document& object = entry->item->objectData;
        if (criteria.Matches(*object)) found.push_back(object);
    }
    return found;
}

ObjectTable::KeySet ObjectTable::KeepImportantAndDependant() {
    std::vector<std::unique_ptr<Entry>> keptEntries;
    std::vector<std::string> keptOrder;
    KeySet dependantKeys;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::shared_ptr<CacheItem>& item = m_entries[i]->item;
        const auto& dependant = item->objectData->GetQueueItemDependancy();
        // An entry with a dependency stays even when it is not important. Several entries may name
        // the same request key; the set holds it once.
        if (dependant) dependantKeys.insert(*dependant);
        if (!dependant && !item->isImportant) continue;
        keptEntries.push_back(std::move(m_entries[i]));
        keptOrder.push_back(std::move(m_cachedObjectOrder[i]));
    }
    // This assignment frees the entries left behind, so the slots may point at freed memory until
    // Rehash rebuilds them from the kept ones.
    m_entries = std::move(keptEntries);
    m_cachedObjectOrder = std::move(keptOrder);
    Rehash(SlotsFor(m_entries.size()));
    return dependantKeys;
}

void ObjectTable::Clear() {
    // Having no slots is the state Find and RemoveObject test for before they probe. Important
    // entries go as well.
    m_slots.clear();
    m_entries.clear();
    m_cachedObjectOrder.clear();
}

// ---- the slots ----

size_t ObjectTable::HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

ObjectTable::Entry* ObjectTable::Find(std::string_view key) const {
    if (m_slots.empty()) return nullptr;
    return m_slots[FindSlot(key, HashOf(key))].entry;
}

size_t ObjectTable::FindSlot(std::string_view key, size_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.entry == nullptr || (slot.hash == hash && slot.entry->key == key)) return at;
    }
}

void ObjectTable::Room(size_t count) {
    // An empty table has no slots, so its first entry gives 2 > 0 and brings the minimum size.
    if (2 * count > m_slots.size()) Rehash(SlotsFor(count));
}

void ObjectTable::Rehash(size_t slots) {
    m_slots.assign(slots, Slot{});
    const size_t mask = slots - 1;
    for (const std::unique_ptr<Entry>& entry : m_entries) {
        // The kept hash serves again, and no keys are compared because the entries hold each key
        // once.
        size_t at = entry->hash & mask;
        while (m_slots[at].entry != nullptr) at = (at + 1) & mask;
        m_slots[at] = Slot{entry.get(), entry->hash};
    }
}

void ObjectTable::Add(size_t slot, std::string key, size_t hash, std::shared_ptr<CacheItem> item) {
    m_entries.push_back(std::make_unique<Entry>(Entry{std::move(key), std::move(item), hash}));
    Entry& entry = *m_entries.back();
    m_slots[slot] = Slot{&entry, hash};
    // The parameter was moved into the entry above, so the order list copies the key from there.
    m_cachedObjectOrder.push_back(entry.key);
}

// A slot later in the run moves into the gap unless its home lies after the
// gap (cyclically), where a probe for it would stop at the gap's slot.
void ObjectTable::EraseSlot(size_t slot) {
    const size_t mask = m_slots.size() - 1;
    size_t gap = slot;
    for (size_t at = (gap + 1) & mask; m_slots[at].entry != nullptr; at = (at + 1) & mask) {
        const size_t home = m_slots[at].hash & mask;
        // With the gap at 5, an entry at 6 whose home is 5 moves back and leaves the gap at 6; one
        // at 7 with home 7 then stays. The second form covers a run that wraps: with 16 slots and
        // the gap at 15, an entry at 0 stays if its home is 0 and moves if its home is 15.
        const bool homeAfterGap = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
        if (homeAfterGap) continue;
        m_slots[gap] = m_slots[at];
        gap = at;
    }
    m_slots[gap] = Slot{};
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::MakeItem(Document doc, int64_t now) const {
    return std::make_shared<CacheItem>(CacheItem{std::move(doc), false, now});
}

}  // namespace TBServer::Server
