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

std::shared_ptr<ObjectTable::CacheItem> ObjectTable::SetObject(const std::string& key, Document doc) {
    if (doc == nullptr) return nullptr;
    auto item =
        std::make_shared<CacheItem>(CacheItem{std::move(doc), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()});
    SetCacheItem(key, item);
    return item;
}

// The held document is the incoming one: unless it counts as newer than
// itself, SetCacheItem would only give the entry the new item's time.
void ObjectTable::StoreAgain(const std::string& key, const Document& doc) {
    if (doc == nullptr) return;
    const auto found = m_cachedObjects.find(key);
    if (found != m_cachedObjects.end() && found->second->objectData == doc && !doc->IsNewer(doc.get())) {
        found->second->createdTime = TBCore::Utils::TimeUtils::GetEpochTimeMills();
        return;
    }
    SetObject(key, doc);
}

void ObjectTable::SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item) {
    if (item == nullptr || item->objectData == nullptr) return;
    const auto found = m_cachedObjects.find(key);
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
    m_cachedObjects.erase(found);
    m_cachedObjectOrder.erase(std::find(m_cachedObjectOrder.begin(), m_cachedObjectOrder.end(), key));
}

void ObjectTable::InsertObject(const std::string& key, std::shared_ptr<CacheItem> item) {
    m_cachedObjects.emplace(key, std::move(item));
    m_cachedObjectOrder.push_back(key);
}

void ObjectTable::ReplaceObject(const std::string& key, Document doc) {
    doc->SetWriteToDisk();
    auto item =
        std::make_shared<CacheItem>(CacheItem{std::move(doc), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()});
    const auto [entry, added] = m_cachedObjects.try_emplace(key, item);
    if (!added) {
        entry->second = std::move(item);
        return;
    }
    m_cachedObjectOrder.push_back(key);
}

void ObjectTable::Reserve(size_t count) {
    m_cachedObjects.reserve(count);
    m_cachedObjectOrder.reserve(count);
}

std::vector<ObjectTable::Document> ObjectTable::SearchCache(const CacheSearchCriteria& criteria) const {
    std::vector<Document> found;
    if (criteria.type == nullptr) return found;
    for (const std::string& key : m_cachedObjectOrder) {
        const Document& object = m_cachedObjects.at(key)->objectData;
        if (criteria.Matches(*object)) found.push_back(object);
    }
    return found;
}

ObjectTable::KeySet ObjectTable::KeepImportantAndDependant() {
    StringMap<std::shared_ptr<CacheItem>> keptObjects;
    std::vector<std::string> keptOrder;
    KeySet dependantKeys;
    for (const std::string& key : m_cachedObjectOrder) {
        const std::shared_ptr<CacheItem>& item = m_cachedObjects.at(key);
        const auto& dependant = item->objectData->GetQueueItemDependancy();
        if (dependant) dependantKeys.insert(*dependant);
        if (!dependant && !item->isImportant) continue;
        keptObjects.emplace(key, item);
        keptOrder.push_back(key);
    }
    m_cachedObjects = std::move(keptObjects);
    m_cachedObjectOrder = std::move(keptOrder);
    return dependantKeys;
}

void ObjectTable::Clear() {
    m_cachedObjects.clear();
    m_cachedObjectOrder.clear();
}

}  // namespace TBServer::Server
