#include "server/cache/ObjectTable.h"

#include <algorithm>
#include <utility>

#include "core/utils/time/TimeUtils.h"
#include "server/cache/CacheSearchCriteria.h"

namespace TBServer::Server {

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::GetObject(std::optional<std::string_view> key) const {
    if (!key) return nullptr;
    const auto found = m_cachedObjects.find(*key);
    return found != m_cachedObjects.end() ? found->second : nullptr;
}

const ObjectTable::CacheItem* ObjectTable::PeekObject(std::string_view key) const {
    const auto found = m_cachedObjects.find(key);
    return found != m_cachedObjects.end() ? found->second.get() : nullptr;
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::GetObjectNear(std::string_view key, size_t& cursor) const {
    if (cursor < m_orderedEntries.size() && m_orderedEntries[cursor]->first == key) {
        return m_orderedEntries[cursor++]->second;
    }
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
    const auto found = m_cachedObjects.find(key);
    if (found != m_cachedObjects.end()) {
        CacheItem& cached = *found->second;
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
    SetCacheItemAt(m_cachedObjects.find(key), key, std::move(item));
}

void ObjectTable::SetCacheItemAt(Entries::iterator found, const std::string& key, std::shared_ptr<CacheItem> item) {
    if (found == m_cachedObjects.end()) {
        InsertObject(key, std::move(item));
        return;
    }
    CacheItem& cached = *found->second;
    if (item->objectData->IsNewer(cached.objectData.get())) {
        item->isImportant = cached.isImportant;
        found->second = std::move(item);
    } else {
        cached.createdTime = item->createdTime;
    }
}

void ObjectTable::SetCacheItemImportant(std::string_view key, bool flag) {
    const auto found = m_cachedObjects.find(key);
    if (found != m_cachedObjects.end()) found->second->isImportant = flag;
}

void ObjectTable::RemoveObject(std::string_view key) {
    const auto found = m_cachedObjects.find(key);
    if (found == m_cachedObjects.end()) return;
    const auto at = std::find(m_cachedObjectOrder.begin(), m_cachedObjectOrder.end(), key);
    m_orderedEntries.erase(m_orderedEntries.begin() + (at - m_cachedObjectOrder.begin()));
    m_cachedObjectOrder.erase(at);
    m_cachedObjects.erase(found);
}

void ObjectTable::InsertObject(const std::string& key, std::shared_ptr<CacheItem> item) {
    const auto [entry, added] = m_cachedObjects.emplace(key, std::move(item));
    if (added) Append(entry->first, *entry);
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::ReplaceObject(std::string key, Document doc, int64_t now) {
    doc->SetWriteToDisk();
    auto item = MakeItem(std::move(doc), now);
    const auto [entry, added] = m_cachedObjects.try_emplace(std::move(key), item);
    if (added) Append(entry->first, *entry);
    else entry->second = item;
    return item;
}

void ObjectTable::Reserve(size_t count) {
    m_cachedObjects.reserve(count);
    m_cachedObjectOrder.reserve(count);
    m_orderedEntries.reserve(count);
}

std::vector<ObjectTable::Document> ObjectTable::SearchCache(const CacheSearchCriteria& criteria) const {
    std::vector<Document> found;
    if (criteria.type == nullptr) return found;
    for (const Entry* entry : m_orderedEntries) {
        const Document& object = entry->second->objectData;
        if (criteria.Matches(*object)) found.push_back(object);
    }
    return found;
}

ObjectTable::KeySet ObjectTable::KeepImportantAndDependant() {
    Entries keptObjects;
    std::vector<std::string> keptOrder;
    std::vector<Entry*> keptEntries;
    KeySet dependantKeys;
    for (size_t i = 0; i < m_orderedEntries.size(); ++i) {
        const std::shared_ptr<CacheItem>& item = m_orderedEntries[i]->second;
        const auto& dependant = item->objectData->GetQueueItemDependancy();
        if (dependant) dependantKeys.insert(*dependant);
        if (!dependant && !item->isImportant) continue;
        keptEntries.push_back(&*keptObjects.emplace(m_cachedObjectOrder[i], item).first);
        keptOrder.push_back(std::move(m_cachedObjectOrder[i]));
    }
    // Swapped, not assigned: a swap keeps every entry where it is.
    m_cachedObjects.swap(keptObjects);
    m_cachedObjectOrder = std::move(keptOrder);
    m_orderedEntries = std::move(keptEntries);
    return dependantKeys;
}

void ObjectTable::Clear() {
    m_orderedEntries.clear();
    m_cachedObjects.clear();
    m_cachedObjectOrder.clear();
}

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::MakeItem(Document doc, int64_t now) const {
    return std::make_shared<CacheItem>(CacheItem{std::move(doc), false, now});
}

void ObjectTable::Append(const std::string& key, Entry& entry) {
    m_cachedObjectOrder.push_back(key);
    m_orderedEntries.push_back(&entry);
}

}  // namespace TBServer::Server
