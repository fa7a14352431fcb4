/*
 * Turns a server answer, a saved answer or a set of cached documents into ordered hits and helper
 * objects. Parsing stores each object through the cache and keeps the resulting item in
 * m_cacheFallback, so the answer can still give the object after the table has dropped it. The two
 * id sets say what belongs to the answer, while m_order gives the hits their positions and may
 * hold empty places or repeated ids. Getters check the id set first, then prefer the table's
 * object to the fallback. The cache is held weakly and locked for each use, so the methods also
 * handle its being gone.
 */
#include "server/cache/ResponseObjectHandler.h"

#include <algorithm>
#include <utility>

#include "core/utils/time/TimeUtils.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/events/ServerEvents.h"
#include "server/objects/ServerObjectFactory.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace TBServer::Server {

namespace {

bool IsStandardKey(std::string_view key) {
    const auto& keys = ResponseObjectHandler::s_standardServerProperties;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// An absent value and one that is not text both give no text, so callers need no type check of
// their own.
std::optional<std::string> TextOf(const JsonValue* value) {
    if (value == nullptr || !value->IsString()) return std::nullopt;
    return *value->AsString();
}

// The keys are copied so that callers can change the table or move its values out while they walk
// them.
std::vector<std::string> KeysOf(const JsonTable& table) {
    std::vector<std::string> keys;
    keys.reserve(table.Size());
    for (const auto& entry : table) keys.push_back(entry.first);
    return keys;
}

}  // namespace

// The table is taken by value because parsing takes it apart, moving object tables out of it. The
// time comes from the cache's server clock, or from the device clock when there is no cache.
ResponseObjectHandler::ResponseObjectHandler(JsonTable resourceData, const std::shared_ptr<ServerCache>& cache)
    : m_creationTime(cache != nullptr ? cache->GetServerNow() : TBCore::Utils::TimeUtils::GetEpochTimeMills()),
      m_cache(cache) {
    ParseResponseData(resourceData);
}

ResponseObjectHandler::ResponseObjectHandler(PreparedResources resources, const std::shared_ptr<ServerCache>& cache)
    : m_creationTime(cache != nullptr ? cache->GetServerNow() : TBCore::Utils::TimeUtils::GetEpochTimeMills()),
      m_creationKey(std::move(resources.creationKey)),
      m_order(std::move(resources.order)),
      m_cache(cache) {
    m_hitObjectIDs.Reserve(resources.hits.size());
    m_cacheFallback.reserve(resources.hits.size() + resources.helpers.size());
    StoreAll(resources.hits, m_hitObjectIDs);
    StoreAll(resources.helpers, m_helperObjectIDs);
    // Extra data comes last: a creation key in it replaces the one from the resources, and the
    // event goes out after the objects were stored.
    ParseExtraData(resources.extraData ? &*resources.extraData : nullptr);
}

ResponseObjectHandler::ResponseObjectHandler(const std::vector<Document>& hits,
                                             const std::vector<Document>& helperObjects,
                                             const std::shared_ptr<ServerCache>& cache, int64_t createdOnTime)
    : m_creationTime(createdOnTime), m_cache(cache) {
    // The documents serve only for their ids here; the fallbacks come from the table's own
    // entries.
    BuildFromCache(hits, helperObjects);
}

ResponseObjectHandler::ResponseObjectHandler(const std::shared_ptr<ServerCache>& cache) : m_cache(cache) {}

std::optional<std::string> ResponseObjectHandler::GetObjectId() const {
    if (m_order.empty()) return std::nullopt;
    // The first place may itself be empty, and then the answer has no object id even though the
    // order is not empty.
    return m_order.front();
}

ResponseObjectHandler::Document ResponseObjectHandler::GetHit(std::string_view key) const {
    // An object that is in the table but not among this answer's hits is not given out, since the
    // table is shared with other answers.
    if (!m_hitObjectIDs.Contains(key)) return nullptr;
    return FindObject(key);
}

ResponseObjectHandler::Document ResponseObjectHandler::GetHelperObject(std::string_view key) const {
    if (!m_helperObjectIDs.Contains(key)) return nullptr;
    return FindObject(key);
}

ResponseObjectHandler::Document ResponseObjectHandler::GetCacheFallbackObject(std::string_view key) const {
    const auto found = m_cacheFallback.find(key);
    if (found == m_cacheFallback.end() || found->second == nullptr) return nullptr;
    // This reads the answer's own item and skips the table, so it can give a different copy from
    // the one GetHit finds under the same id.
    Document object = found->second->objectData;
    if (object != nullptr) object->Populate();
    return object;
}

ResponseObjectHandler::Document ResponseObjectHandler::GetHitFromIndex(int idx) const {
    if (idx < 0 || idx >= GetNumHits()) return nullptr;
    const std::optional<std::string>& id = m_order[static_cast<size_t>(idx)];
    if (!id) return nullptr;
    return GetHit(*id);
}

void ResponseObjectHandler::SetWriteToDisk(bool writeToDisk) {
    // The flag is also passed on as the importance of the table's entries, as in SetImportant, so
    // the later of the two calls decides that importance.
    m_writeToDisk = writeToDisk;
    SetObjectsAsImportant(writeToDisk);
}

void ResponseObjectHandler::SetImportant(bool important) {
    m_important = important;
    SetObjectsAsImportant(important);
}

void ResponseObjectHandler::SetObjectsAsImportant(bool important) {
    const std::shared_ptr<ServerCache> cache = m_cache.lock();
    if (cache == nullptr) return;
    for (const std::string& id : m_hitObjectIDs.Ids()) cache->SetCacheItemImportant(id, important);
    for (const std::string& id : m_helperObjectIDs.Ids()) cache->SetCacheItemImportant(id, important);
}

void ResponseObjectHandler::UpdateFromCacheFallback() {
    for (const IdSet* ids : {&m_hitObjectIDs, &m_helperObjectIDs}) {
        for (const std::string& id : ids->Ids()) {
            // An id that has left the table keeps its earlier fallback, which may be the last
            // reference to that object.
            if (auto item = TableItem(id)) m_cacheFallback[id] = std::move(item);
        }
    }
}

void ResponseObjectHandler::SearchCache(const CacheSearchCriteria* hitCacheSearch,
                                        const std::vector<std::shared_ptr<CacheSearchCriteria>>& helperCacheSearch) {
    const std::shared_ptr<ServerCache> cache = m_cache.lock();
    if (hitCacheSearch == nullptr || cache == nullptr) return;
    std::vector<Document> found = cache->SearchCache(*hitCacheSearch);
    // New hits go in front of the existing order, in the reverse of the order the cache gave them.
    // With order a and matches b, a, c, the reversed walk takes c, skips a as a known hit and
    // takes b, so the order becomes c, b, a.
    std::reverse(found.begin(), found.end());

    std::vector<std::optional<std::string>> order;
    for (const Document& object : found) {
        const std::optional<std::string> id = object->GetObjectID();
        if (!id || m_hitObjectIDs.Contains(*id)) continue;
        // The look-up goes by the object's own id, which need not lead to an entry. A hit without
        // one is left out, so that no id enters the order without an object behind it.
        auto item = cache->GetObject(*id);
        if (item == nullptr) continue;
        m_hitObjectIDs.Add(*id);
        m_cacheFallback[*id] = std::move(item);
        order.push_back(*id);
    }
    order.insert(order.end(), m_order.begin(), m_order.end());
    m_order = std::move(order);

    for (const auto& criteria : helperCacheSearch) {
        if (criteria == nullptr) continue;
        for (const Document& object : cache->SearchCache(*criteria)) {
            const std::optional<std::string> id = object->GetObjectID();
            if (!id) continue;
            m_helperObjectIDs.Add(*id);
            // Unlike a hit, a helper is added even when the look-up finds nothing, so its fallback
            // can be null and readers must test for that.
            m_cacheFallback[*id] = cache->GetObject(*id);
        }
    }
    // Runs after the fallbacks were refreshed, because it judges the order's ids by their fallback
    // objects.
    CheckForRemovedObjects();
}

ResponseObjectHandler::SavedForm ResponseObjectHandler::PrepareForSerialize() const {
    // Objects are not part of the saved form, only their ids. HandlePostDeserialize finds the
    // objects again in the table, so the table has to be filled before it runs.
    return SavedForm{m_creationTime, m_order, m_hitObjectIDs.Ids(), m_helperObjectIDs.Ids()};
}

// Every id's object in the table is marked for disk, and every fallback's
// object goes back into the table. Storing a fallback again marks the
// table's object under its id on the way, before it may be replaced; the
// ids are walked for the marks only when some id has no fallback object.
void ResponseObjectHandler::StuffCache() {
    const std::shared_ptr<ServerCache> cache = m_cache.lock();
    if (cache == nullptr) return;
    // One time for every object stored again by this call.
    const int64_t now = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    size_t storedAgain = 0;
    for (const auto& [id, item] : m_cacheFallback) {
        if (item == nullptr || item->objectData == nullptr) continue;
        // The fallback's object may differ from the table's under the same id, so it gets its own
        // mark.
        item->objectData->SetWriteToDisk();
        cache->StoreAgainForDisk(id, item->objectData, now);
        ++storedAgain;
    }
    // Each fallback belongs to one distinct id, so equal counts mean that no id went without a
    // stored object. With three ids and two usable fallbacks, the walk below still has to mark the
    // third.
    if (storedAgain == CountDistinctIds()) return;
    for (const IdSet* ids : {&m_hitObjectIDs, &m_helperObjectIDs}) {
        for (const std::string& id : ids->Ids()) {
            const ServerCache::CacheItem* item = cache->PeekObject(id);
            if (item != nullptr && item->objectData != nullptr) item->objectData->SetWriteToDisk();
        }
    }
}

// Fallbacks are kept only for ids of the two sets, each once.
size_t ResponseObjectHandler::CountDistinctIds() const {
    // Ids in both sets count once: hits a, b and helpers b, c give 2 + 1 = 3.
    size_t count = m_hitObjectIDs.Size();
    for (const std::string& id : m_helperObjectIDs.Ids()) {
        if (!m_hitObjectIDs.Contains(id)) ++count;
    }
    return count;
}

void ResponseObjectHandler::HandlePostDeserialize(SavedForm saved, size_t& cursor) {
    m_writeToDisk = true;
    m_creationTime = saved.creationTime;
    m_order = std::move(saved.order);
    m_hitObjectIDs.Reserve(saved.hitObjectIDs.size());
    m_helperObjectIDs.Reserve(saved.helperObjectIDs.size());
    m_cacheFallback.reserve(m_cacheFallback.size() + saved.hitObjectIDs.size() + saved.helperObjectIDs.size());
    // The cache is locked once for all the look-ups.
    const std::shared_ptr<ServerCache> cache = m_cache.lock();
    // Restored entries are marked important, so that a clean-up which keeps only important entries
    // does not take them from this answer. The cursor belongs to the caller and moves on through
    // both id lists.
    const auto importantItem = [&cache, &cursor](const std::string& id) {
        auto item = cache != nullptr ? cache->GetObjectNear(id, cursor) : nullptr;
        if (item != nullptr) item->isImportant = true;
        return item;
    };
    for (std::string& id : saved.hitObjectIDs) {
        // The id serves as the map key before Add moves its text away; the other order would file
        // the item under a moved-from string. A hit missing from the table gets no fallback but
        // stays in the set.
        if (auto item = importantItem(id)) m_cacheFallback[id] = std::move(item);
        m_hitObjectIDs.Add(std::move(id));
    }
    for (std::string& id : saved.helperObjectIDs) {
        // A helper missing from the table leaves a null fallback, which the getters treat as no
        // object.
        m_cacheFallback[id] = importantItem(id);
        m_helperObjectIDs.Add(std::move(id));
    }
}

void ResponseObjectHandler::LoadFromHashtable(const JsonTable& table) {
    const JsonValue* creationTime = table.Find("creation_time");
    // A creation time of another type is ignored, and the handler keeps the one it had.
    if (creationTime != nullptr && (creationTime->IsInt32() || creationTime->IsInt64())) {
        m_creationTime = creationTime->ToInt64().value_or(0);
    }
    m_creationKey = TextOf(table.Find("creation_key"));
    m_order.clear();
    if (const JsonValue* order = table.Find("order"); order != nullptr && order->IsList()) {
        // An entry that is not text still takes a place, so the positions after it do not shift.
        for (const JsonValue& id : *order->AsList()) m_order.push_back(TextOf(&id));
    }
    const std::pair<const char*, IdSet*> lists[] = {{"hit_ids", &m_hitObjectIDs},
                                                     {"helper_object_ids", &m_helperObjectIDs}};
    for (const auto& [key, ids] : lists) {
        const JsonValue* list = table.Find(key);
        if (list == nullptr || !list->IsList()) continue;
        for (const JsonValue& entry : *list->AsList()) {
            const std::optional<std::string> id = TextOf(&entry);
            if (!id) continue;
            // The sets are added to, whereas the order was replaced above. Entries found here are
            // not marked important, unlike in HandlePostDeserialize.
            ids->Add(*id);
            m_cacheFallback[*id] = TableItem(*id);
        }
    }
}

std::string ResponseObjectHandler::ToString() const {
    return "\n\t\t\t\tm_creationTime " + std::to_string(m_creationTime) + "\n\t\t\t\tm_creationKey " +
           m_creationKey.value_or("") + "\n\t\t\t\tm_hitObjectIDs " + std::to_string(m_hitObjectIDs.Size()) +
           "\n\t\t\t\tm_helperObjectIDs " + std::to_string(m_helperObjectIDs.Size()) + "\n\t\t\t";
}

void ResponseObjectHandler::ParseResponseData(JsonTable& resourceData) {
    // The reshaping must come first, since the steps below look only for the standard layout.
    if (CheckForNonStandardObject(resourceData)) FixNonStandardObject(resourceData);
    m_creationKey = TextOf(resourceData.Find("creation_key"));
    ParseHits(resourceData);
    ParseHelperObjects(resourceData);
    const JsonValue* extraValue = resourceData.Find("extra_data");
    ParseExtraData(extraValue != nullptr ? extraValue->AsTable() : nullptr);
}

bool ResponseObjectHandler::CheckForNonStandardObject(const JsonTable& resourceData) {
    // More than three keys sends even an answer made of standard keys through the rebuild, which
    // then just moves them across.
    if (resourceData.Size() > 3) return true;
    for (std::string_view key : s_mandatoryServerProperties) {
        if (!resourceData.Contains(key)) return true;
    }
    return false;
}

// Rebuilt rather than edited in place: erasing from a table shifts its later
// entries, which a hostile answer with many keys would make quadratic.
void ResponseObjectHandler::FixNonStandardObject(JsonTable& resourceData) {
    JsonTable fixed;
    std::vector<std::pair<std::string, JsonValue>> others;
    for (std::string& key : KeysOf(resourceData)) {
        JsonValue& value = *resourceData.Find(key);
        if (IsStandardKey(key)) fixed.Set(std::move(key), std::move(value));
        else others.emplace_back(std::move(key), std::move(value));
    }
    // Both tables and the order exist from here on, so the look-ups below need no null check on
    // Find, only on the type.
    if (!fixed.Contains("hits")) fixed.Set("hits", JsonTable{});
    if (!fixed.Contains("order")) fixed.Set("order", JsonList{});
    if (!fixed.Contains("helper_objects")) fixed.Set("helper_objects", JsonTable{});

    const auto objectIdEntry = std::find_if(others.begin(), others.end(),
                                            [](const auto& entry) { return entry.first == "object_id"; });
    if (objectIdEntry != others.end() && objectIdEntry->second.IsString()) {
        // The id is copied because erasing from the list below shifts its entries and would change
        // the text under a reference. An answer with object_id "x", a table under "x" and one
        // under "y" ends with x as its hit, x in the order, and object_id and y as helpers.
        const std::string id = *objectIdEntry->second.AsString();
        JsonValue object;
        const auto named = std::find_if(others.begin(), others.end(),
                                        [&id](const auto& entry) { return entry.first == id; });
        // The id entry itself stays: it becomes a helper holding the id text.
        if (named != others.end() && id != "object_id") {
            object = std::move(named->second);
            others.erase(named);
        }
        JsonTable* hits = fixed.Find("hits")->AsTable();
        // If no entry bears the id's name, the hit gets an empty value here, which ParseHits later
        // passes over because it is not a table.
        if (hits != nullptr && !hits->Contains(id)) hits->Set(id, std::move(object));
        if (JsonList* order = fixed.Find("order")->AsList()) order->emplace_back(id);
    }

    for (auto& [key, value] : others) {
        const JsonTable* hits = fixed.Find("hits")->AsTable();
        JsonTable* helpers = fixed.Find("helper_objects")->AsTable();
        // A loose key never replaces a hit or helper the answer already has under that name; its
        // value is dropped.
        if (helpers == nullptr || helpers->Contains(key) || (hits != nullptr && hits->Contains(key))) continue;
        helpers->Set(std::move(key), std::move(value));
    }
    resourceData = std::move(fixed);
}

void ResponseObjectHandler::ParseHits(JsonTable& resourceData) {
    JsonValue* hitsValue = resourceData.Find("hits");
    JsonTable* hits = hitsValue != nullptr ? hitsValue->AsTable() : nullptr;
    const JsonValue* orderValue = resourceData.Find("order");

    m_order.clear();
    if (orderValue != nullptr && orderValue->IsList()) {
        for (const JsonValue& item : *orderValue->AsList()) m_order.push_back(TextOf(&item));
    } else if (hits != nullptr) {
        // Without an order list, the hits stand in the order of their table.
        for (std::string& key : KeysOf(*hits)) m_order.emplace_back(std::move(key));
    }
    // The order survives even when there are no hits to read, so it can name ids that are not in
    // the hit set.
    if (hits == nullptr) return;

    // Each hit table moves into the object that keeps it; an id the order
    // names twice reads the same table again.
    StringMap<std::shared_ptr<const JsonTable>> taken;
    taken.reserve(m_order.size());
    m_hitObjectIDs.Reserve(m_order.size());
    m_cacheFallback.reserve(m_cacheFallback.size() + m_order.size());
    // Only hits named by the order are stored. An order of a, b, a keeps three places but two hit
    // ids, and a is parsed and stored twice from one shared table.
    for (const std::optional<std::string>& id : m_order) {
        if (!id) continue;
        std::shared_ptr<const JsonTable>& data = taken[*id];
        if (data == nullptr) {
            JsonValue* entry = hits->Find(*id);
            JsonTable* table = entry != nullptr ? entry->AsTable() : nullptr;
            // An id without a usable table keeps its place in the order but does not become a hit,
            // so looking up that index gives null.
            if (table == nullptr) continue;
            data = std::make_shared<const JsonTable>(std::move(*table));
        }
        Document object = ParseObject(data);
        if (object == nullptr) continue;
        m_hitObjectIDs.Add(*id);
        m_cacheFallback[*id] = StoreObject(*id, std::move(object));
    }
}

void ResponseObjectHandler::ParseHelperObjects(JsonTable& resourceData) {
    JsonValue* helpersValue = resourceData.Find("helper_objects");
    JsonTable* helpers = helpersValue != nullptr ? helpersValue->AsTable() : nullptr;
    if (helpers == nullptr) return;
    for (const std::string& id : KeysOf(*helpers)) {
        // The key was just read from this table, so Find cannot return null; AsTable does when the
        // value is not a table, such as the object_id text from the rebuild.
        JsonTable* table = helpers->Find(id)->AsTable();
        if (table == nullptr) continue;
        // The settings document travels as a helper under this one name.
        if (id == "settings") {
            // Both fields are set before parsing, because ParseObject picks the class by
            // object_type.
            table->Set("object_type", "game");
            table->Set("object_id", "settings");
        }
        Document object = ParseObject(std::make_shared<const JsonTable>(std::move(*table)));
        if (object == nullptr) continue;
        m_helperObjectIDs.Add(id);
        m_cacheFallback[id] = StoreObject(id, std::move(object));
    }
}

void ResponseObjectHandler::StoreAll(std::vector<std::pair<std::string, Document>>& objects, IdSet& ids) {
    for (auto& [id, object] : objects) {
        // A repeated id stays once in the set, while its fallback becomes the item of the last
        // document stored under it.
        ids.Add(id);
        m_cacheFallback[id] = StoreObject(id, std::move(object));
    }
}

void ResponseObjectHandler::ParseExtraData(const JsonTable* extraData) {
    if (extraData == nullptr) return;
    // Extra data without a creation key leaves the one read earlier in place.
    if (auto creationKey = TextOf(extraData->Find("creation_key"))) m_creationKey = std::move(creationKey);
    Events::ServerEvents::SendExtraDataEvent(*extraData);
}

void ResponseObjectHandler::BuildFromCache(const std::vector<Document>& hits,
                                           const std::vector<Document>& helperObjects) {
    // One place per hit keeps the indexes in step with the caller's list: documents a, null, b
    // give the order a, empty, b.
    m_order.assign(hits.size(), std::nullopt);
    for (size_t i = 0; i < hits.size(); ++i) {
        std::optional<std::string> id = hits[i] != nullptr ? hits[i]->GetObjectID() : std::nullopt;
        m_order[i] = id;
        if (!id) continue;
        m_hitObjectIDs.Add(*id);
        // The table's entry is kept rather than the document passed in, so the fallback is null if
        // the id has left the table.
        m_cacheFallback[*id] = TableItem(*id);
    }
    for (const Document& helper : helperObjects) {
        std::optional<std::string> id = helper != nullptr ? helper->GetObjectID() : std::nullopt;
        if (!id) continue;
        m_helperObjectIDs.Add(*id);
        m_cacheFallback[*id] = TableItem(*id);
    }
}

// Temporary objects the client made drop out of the order once they left
// the object table; so does nothing else.
void ResponseObjectHandler::CheckForRemovedObjects() {
    std::vector<std::optional<std::string>> kept;
    kept.reserve(m_order.size());
    for (const std::optional<std::string>& id : m_order) {
        if (!id) {
            kept.push_back(id);
            continue;
        }
        const auto fallback = m_cacheFallback.find(*id);
        // Three things must hold: the answer still has the object as a fallback, the object is
        // temporary, and the table no longer has it. An id without a fallback object stays, since
        // nothing shows that it was temporary.
        const bool removedTemporary = fallback != m_cacheFallback.end() && fallback->second != nullptr &&
                                      fallback->second->objectData != nullptr &&
                                      fallback->second->objectData->isTempObject && TableItem(*id) == nullptr;
        if (!removedTemporary) kept.push_back(id);
    }
    if (kept.size() != m_hitObjectIDs.Size()) m_order = std::move(kept);
}

ResponseObjectHandler::Document ResponseObjectHandler::ParseObject(std::shared_ptr<const JsonTable> data) {
    Document object = ServerObjectFactory::CreateInstance(TextOf(data->Find("object_type")));
    // No object means the factory made none for this type; both parsers then skip the entry and
    // record no id for it.
    if (object == nullptr) return nullptr;
    object->ParseResponse(std::move(data), true);
    return object;
}

std::shared_ptr<ServerCache::CacheItem> ResponseObjectHandler::StoreObject(const std::string& id,
                                                                           Document object) const {
    const std::shared_ptr<ServerCache> cache = m_cache.lock();
    // Without a cache the item belongs to this answer alone, unimportant and with creation time 0,
    // so the getters still work from the fallback.
    if (cache == nullptr) return std::make_shared<ServerCache::CacheItem>(ServerCache::CacheItem{std::move(object)});
    return cache->SetObject(id, std::move(object));
}

std::shared_ptr<ServerCache::CacheItem> ResponseObjectHandler::TableItem(std::string_view id) const {
    const std::shared_ptr<ServerCache> cache = m_cache.lock();
    return cache != nullptr ? cache->GetObject(id) : nullptr;
}

ResponseObjectHandler::Document ResponseObjectHandler::TableObject(std::string_view id) const {
    const auto item = TableItem(id);
    return item != nullptr ? item->objectData : nullptr;
}

ResponseObjectHandler::Document ResponseObjectHandler::FindObject(std::string_view id) const {
    // The table comes first because a later answer may have put a newer copy there; the fallback
    // serves once the entry or the cache itself is gone.
    Document object = TableObject(id);
    if (object == nullptr) {
        const auto fallback = m_cacheFallback.find(id);
        if (fallback != m_cacheFallback.end() && fallback->second != nullptr) object = fallback->second->objectData;
    }
    // Populate runs on whichever copy was chosen, before a caller sees it.
    if (object != nullptr) object->Populate();
    return object;
}

}  // namespace TBServer::Server
