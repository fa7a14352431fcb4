/*
 * Answers request look-ups from two tables, one of shared objects by id and one of finished
 * answers by request key, and passes the rest of its work to the parts that own it. A look-up
 * tries the objects the request lists, then the answer stored under its key, then a search of the
 * object table. Answers built on the way are stored under the request key. They carry the age of
 * their oldest object, so the freshness check, which compares creation time with the server clock,
 * judges them by their stalest content.
 */
#include "server/cache/ServerCache.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/utils/time/TimeUtils.h"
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
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSubtract(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Subtracting a negative b can only overflow upwards: 1 minus the smallest int64 gives the
    // largest int64, so an answer with that creation time counts as stale instead of wrapping
    // round to a negative age.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// An answer made of cached objects is no younger than its oldest object.
int64_t OldestUpdate(int64_t start, const std::vector<ResponseObjectHandler::Document>& documents) {
    // Every document must be non-null. From a start of 1000, stamps 700 and 1200 give 700; an
    // empty list gives the start back, and a stamp in the future never raises it.
    for (const auto& document : documents) start = std::min(start, document->updatedOn);
    return start;
}

}  // namespace

std::shared_ptr<ServerCache> ServerCache::Create(std::function<int64_t()> serverTimeOffset) {
    return std::make_shared<ServerCache>(Token{}, std::move(serverTimeOffset));
}

// The parts keep to the declaration order of the members: the tables exist before the file store
// that is given them, and the file store before the clean-up. No shared pointer owns the cache
// yet, so shared_from_this must not be called during construction.
ServerCache::ServerCache(Token, std::function<int64_t()> serverTimeOffset)
    : m_serverTimeOffset(std::move(serverTimeOffset)),
      m_files(*this, m_objects, m_answers, m_server),
      m_versionCleanup(m_objects, m_files, m_server) {}

int64_t ServerCache::GetServerNow() const {
    const int64_t offset = m_serverTimeOffset ? m_serverTimeOffset() : 0;
    return SaturatingAdd(TBCore::Utils::TimeUtils::GetEpochTimeMills(), offset);
}

bool ServerCache::IsFresh(const ResponseObjectHandler& answer, int64_t cacheTimeout) const {
    // With a timeout of 5000, an age of 4999 is fresh. A creation time ahead of the server clock
    // gives a negative age, which passes any timeout of 0 or more.
    return SaturatingSubtract(GetServerNow(), answer.GetCreationTime()) < cacheTimeout;
}

// ---- objects ----

std::shared_ptr<ServerCache::CacheItem> ServerCache::SetObject(const std::string& key,
                                                               std::shared_ptr<Requests::ServerObjectDocument> doc) {
    return m_objects.SetObject(key, std::move(doc));
}

void ServerCache::SetCacheItem(const std::string& key, std::shared_ptr<CacheItem> item) {
    m_objects.SetCacheItem(key, std::move(item));
}

// ---- answers ----

std::shared_ptr<ResponseObjectHandler> ServerCache::CreateObjectHandler(JsonTable resources,
                                                                        const std::string& cacheKey, bool cacheToDisk) {
    auto handler = std::make_shared<ResponseObjectHandler>(std::move(resources), shared_from_this());
    if (cacheToDisk) handler->SetWriteToDisk(true);
    AddRequest(cacheKey, handler);
    return handler;
}

std::shared_ptr<ResponseObjectHandler> ServerCache::CreatePreparedObjectHandler(PreparedResources resources,
                                                                        const std::string& cacheKey, bool cacheToDisk) {
    auto handler = std::make_shared<ResponseObjectHandler>(std::move(resources), shared_from_this());
    if (cacheToDisk) handler->SetWriteToDisk(true);
    AddRequest(cacheKey, handler);
    return handler;
}

void ServerCache::AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler) {
    m_answers.AddRequest(key, std::move(handler));
}

std::shared_ptr<ResponseObjectHandler> ServerCache::GetCachedObjectHandler(const CacheLookup& lookup) {
    std::shared_ptr<ResponseObjectHandler> answer;
    if (!lookup.cacheObjectIDs.empty()) answer = CheckForCachedObjects(lookup);
    if (answer == nullptr) answer = m_answers.CheckForCachedRequest(lookup.cacheKey);
    if (answer != nullptr) {
        // The search is merged into an answer already found only when the criterion asks for it;
        // without that flag it serves just as the last resort below.
        if (lookup.hitCacheSearch != nullptr && lookup.hitCacheSearch->includeInServerResponse) {
            answer->SearchCache(lookup.hitCacheSearch.get(), lookup.helperCacheSearch);
        }
        return answer;
    }
    if (lookup.hitCacheSearch == nullptr) return nullptr;
    return BuildFromSearch(lookup);
}

std::shared_ptr<ResponseObjectHandler> ServerCache::CheckForCachedObjects(const CacheLookup& lookup) {
    std::vector<ResponseObjectHandler::Document> hits;
    std::vector<ResponseObjectHandler::Document> helpers;
    for (const std::string& id : lookup.cacheObjectIDs) {
        const auto item = GetObject(id);
        // One missing id rejects the whole attempt before anything is stored, and the caller goes
        // on to the answer under the request key.
        if (item == nullptr) return nullptr;
        const auto dependencies = item->objectData->GetCacheDependecies();
        for (const std::string& dependency : dependencies.value_or(std::vector<std::string>{})) {
            if (const auto helper = GetObject(dependency)) {
                helper->objectData->Populate();
                helpers.push_back(helper->objectData);
            } else if (lookup.requireCacheDependencies) {
                // When dependencies are not required, a missing one is left out of the helpers and
                // the hit still counts.
                return nullptr;
            }
        }
        hits.push_back(item->objectData);
    }
    // With the clock at 10000, a hit stamped 8000 and a helper stamped 3000, the answer dates from
    // 3000.
    const int64_t creationTime = OldestUpdate(OldestUpdate(GetServerNow(), hits), helpers);
    auto answer = std::make_shared<ResponseObjectHandler>(hits, helpers, shared_from_this(), creationTime);
    AddRequest(lookup.cacheKey, answer);
    return answer;
}

// The caller has checked that the hit criterion is not null. Without a hit there is no answer,
// whatever the helper criteria would match; without helpers there still is one.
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

// The object table is pruned first, because what that returns tells the answer table which answers
// to keep besides its own important ones.
void ServerCache::Clear() { m_answers.KeepImportant(m_objects.KeepImportantAndDependant()); }

// ---- the cache file and the version clean-up ----

bool ServerCache::ProcessFileCacheWrite(const std::string& dataPath, const CacheSerializer& cacheSerialized) {
    return m_files.ProcessFileCacheWrite(dataPath, cacheSerialized);
}

void ServerCache::CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                                    const std::vector<std::string>& diffsToApplyForFrozen) {
    m_versionCleanup.CleanAndLoadCache(objectTypesToKeep, diffsToApplyForFrozen);
}

void ServerCache::SaveObjectsKeptFromCache(const KeptObjects& cachedObjects) {
    m_versionCleanup.SaveObjectsKeptFromCache(cachedObjects);
}

}  // namespace TBServer::Server
