#include "server/cache/ServerCache.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "core/utils/TimeUtils.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/cache/ResponseObjectHandler.h"

using TBCore::Utils::JsonTable;

namespace TBServer::Server {

namespace {

// Clock arithmetic saturates: time stamps come from the back end and may be
// anything.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSubtract(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// An answer made of cached objects is no younger than its oldest object.
int64_t OldestUpdate(int64_t start, const std::vector<ResponseObjectHandler::Document>& documents) {
    for (const auto& document : documents) start = std::min(start, document->updatedOn);
    return start;
}

}  // namespace

std::shared_ptr<ServerCache> ServerCache::Create(std::function<int64_t()> serverTimeOffset) {
    return std::make_shared<ServerCache>(Token{}, std::move(serverTimeOffset));
}

ServerCache::ServerCache(Token, std::function<int64_t()> serverTimeOffset)
    : m_serverTimeOffset(std::move(serverTimeOffset)) {}

int64_t ServerCache::GetServerNow() const {
    const int64_t offset = m_serverTimeOffset ? m_serverTimeOffset() : 0;
    return SaturatingAdd(TBCore::Utils::TimeUtils::GetEpochTimeMills(), offset);
}

bool ServerCache::IsFresh(const ResponseObjectHandler& answer, int64_t cacheTimeout) const {
    return SaturatingSubtract(GetServerNow(), answer.GetCreationTime()) < cacheTimeout;
}

std::shared_ptr<ServerCache::CacheItem> ServerCache::GetObject(std::optional<std::string_view> key) const {
    if (!key) return nullptr;
    const auto found = m_cachedObjects.find(*key);
    return found != m_cachedObjects.end() ? found->second : nullptr;
}

std::shared_ptr<ServerCache::CacheItem> ServerCache::SetObject(
    const std::string& key, std::shared_ptr<Requests::ServerObjectDocument> doc) {
    if (doc == nullptr) return nullptr;
    auto item = std::make_shared<CacheItem>(
        CacheItem{std::move(doc), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()});
    SetCacheItem(key, item);
    return item;
}

void ServerCache::SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item) {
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

void ServerCache::SetCacheItemImportant(std::string_view key, bool flag) {
    if (auto item = GetObject(key)) item->isImportant = flag;
}

void ServerCache::RemoveObject(std::string_view key) {
    const auto found = m_cachedObjects.find(key);
    if (found == m_cachedObjects.end()) return;
    m_cachedObjects.erase(found);
    m_cachedObjectOrder.erase(std::find(m_cachedObjectOrder.begin(), m_cachedObjectOrder.end(), key));
}

std::shared_ptr<ResponseObjectHandler> ServerCache::CreateObjectHandler(JsonTable resources,
                                                                        const std::string& cacheKey,
                                                                        bool cacheToDisk) {
    auto handler = std::make_shared<ResponseObjectHandler>(std::move(resources), shared_from_this());
    if (cacheToDisk) handler->SetWriteToDisk(true);
    AddRequest(cacheKey, handler);
    return handler;
}

void ServerCache::AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler) {
    m_requestCache[key] = std::move(handler);
}

std::shared_ptr<ResponseObjectHandler> ServerCache::GetCachedObjectHandler(const CacheLookup& lookup) {
    std::shared_ptr<ResponseObjectHandler> answer;
    if (!lookup.cacheObjectIDs.empty()) answer = CheckForCachedObjects(lookup);
    if (answer == nullptr) answer = CheckForCachedRequest(lookup.cacheKey);
    if (answer != nullptr) {
        if (lookup.hitCacheSearch != nullptr && lookup.hitCacheSearch->includeInServerResponse) {
            answer->SearchCache(lookup.hitCacheSearch.get(), lookup.helperCacheSearch);
        }
        return answer;
    }
    if (lookup.hitCacheSearch == nullptr) return nullptr;
    return BuildFromSearch(lookup);
}

std::vector<ResponseObjectHandler::Document> ServerCache::SearchCache(const CacheSearchCriteria& criteria) {
    std::vector<ResponseObjectHandler::Document> found;
    if (criteria.type == nullptr) return found;
    for (const std::string& key : m_cachedObjectOrder) {
        const ResponseObjectHandler::Document& object = m_cachedObjects.at(key)->objectData;
        if (criteria.Matches(*object)) found.push_back(object);
    }
    return found;
}

void ServerCache::Clear() {
    StringMap<std::shared_ptr<CacheItem>> keptObjects;
    std::vector<std::string> keptOrder;
    std::set<std::string, std::less<>> dependantKeys;
    for (const std::string& key : m_cachedObjectOrder) {
        const std::shared_ptr<CacheItem>& item = m_cachedObjects.at(key);
        const auto& dependant = item->objectData->GetQueueItemDependancy();
        if (dependant) dependantKeys.insert(*dependant);
        if (!dependant && !item->isImportant) continue;
        keptObjects.emplace(key, item);
        keptOrder.push_back(key);
    }

    std::map<std::string, std::shared_ptr<ResponseObjectHandler>, std::less<>> keptAnswers;
    for (const auto& [key, handler] : m_requestCache) {
        if (handler->IsImportant() || handler->ShouldWriteToDisk() || dependantKeys.contains(key)) {
            keptAnswers.emplace(key, handler);
        }
    }

    m_cachedObjects = std::move(keptObjects);
    m_cachedObjectOrder = std::move(keptOrder);
    m_requestCache = std::move(keptAnswers);
}

std::shared_ptr<ResponseObjectHandler> ServerCache::CheckForCachedObjects(const CacheLookup& lookup) {
    std::vector<ResponseObjectHandler::Document> hits;
    std::vector<ResponseObjectHandler::Document> helpers;
    for (const std::string& id : lookup.cacheObjectIDs) {
        const auto item = GetObject(id);
        if (item == nullptr) return nullptr;
        const auto dependencies = item->objectData->GetCacheDependecies();
        for (const std::string& dependency : dependencies.value_or(std::vector<std::string>{})) {
            if (const auto helper = GetObject(dependency)) {
                helper->objectData->Populate();
                helpers.push_back(helper->objectData);
            } else if (lookup.requireCacheDependencies) {
                return nullptr;
            }
        }
        hits.push_back(item->objectData);
    }
    const int64_t creationTime = OldestUpdate(OldestUpdate(GetServerNow(), hits), helpers);
    auto answer = std::make_shared<ResponseObjectHandler>(hits, helpers, shared_from_this(), creationTime);
    AddRequest(lookup.cacheKey, answer);
    return answer;
}

std::shared_ptr<ResponseObjectHandler> ServerCache::CheckForCachedRequest(const std::string& key) const {
    const auto found = m_requestCache.find(key);
    if (found == m_requestCache.end()) return nullptr;
    found->second->UpdateFromCacheFallback();
    return found->second;
}

std::shared_ptr<ResponseObjectHandler> ServerCache::BuildFromSearch(const CacheLookup& lookup) {
    const std::vector<ResponseObjectHandler::Document> hits = SearchCache(*lookup.hitCacheSearch);
    if (hits.empty()) return nullptr;
    std::vector<ResponseObjectHandler::Document> helpers;
    for (const auto& criteria : lookup.helperCacheSearch) {
        if (criteria == nullptr) continue;
        for (auto& helper : SearchCache(*criteria)) helpers.push_back(std::move(helper));
    }
    const int64_t creationTime = OldestUpdate(OldestUpdate(GetServerNow(), hits), helpers);
    auto answer = std::make_shared<ResponseObjectHandler>(hits, helpers, shared_from_this(), creationTime);
    AddRequest(lookup.cacheKey, answer);
    return answer;
}

void ServerCache::ReplaceObject(const std::string& key, std::shared_ptr<Requests::ServerObjectDocument> doc) {
    doc->SetWriteToDisk();
    auto item = std::make_shared<CacheItem>(
        CacheItem{std::move(doc), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()});
    const auto found = m_cachedObjects.find(key);
    if (found != m_cachedObjects.end()) {
        found->second = std::move(item);
        return;
    }
    InsertObject(key, std::move(item));
}

void ServerCache::InsertObject(const std::string& key, std::shared_ptr<CacheItem> item) {
    m_cachedObjects.emplace(key, std::move(item));
    m_cachedObjectOrder.push_back(key);
}

}  // namespace TBServer::Server
