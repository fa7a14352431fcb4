/*
 * Saves the object table, the answer table and the waiting requests as one snapshot on disk, and
 * rebuilds them from it at start-up. A write builds and encodes the snapshot on the calling
 * thread, then WriteEncoded rotates the files and writes the new one, there or on a worker. A read
 * takes the first usable source in order of preference, decodes it and fills the tables through
 * Restore. What the read learns of the current file, its content or its damage, steers the next
 * write, so loading belongs before the first write; both notes are touched only under the write
 * lock.
 */
#include "server/cache/CacheFileStore.h"

#include <exception>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/json/JSON.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/time/TimeUtils.h"
#include "core/utils/tasks/WaitForThreadedTask.h"
#include "platform/storage/Files.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "server/cache/AnswerTable.h"
#include "server/cache/CacheSerializer.h"
#include "server/cache/ObjectTable.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/objects/ServerObjectFactory.h"
#include "server/server/Server.h"

namespace TBServer::Server {

using platform::Files;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* LOG_PREFIX = "ServerCache: ";

// A missing key and a value of another type both give none, so callers choose one default for the
// two cases. The text is copied, as the table stays with the caller.
std::optional<std::string> TextOf(const JsonTable& table, std::string_view key) {
    const JsonValue* value = table.Find(key);
    if (value == nullptr || !value->IsString()) return std::nullopt;
    return *value->AsString();
}

// Requests the back end has answered are not saved: sent again at the next
// start, an upload would arrive twice. Those still waiting, and those that
// failed without any answer, are.
bool ShouldSave(const QueueItem& item) {
    // The order of the tests matters: a canceled item that never got an answer would pass the last
    // line, so it is turned away first. A failed item then passes with answered false and is
    // dropped with answered true, while an active one passes either way.
    if (item.request == nullptr || !item.request->retryRequestFromDisk) return false;
    if (item.status == QueueStatus::CANCELED) return false;
    return QueueItem::IsActive(item.status) || !item.answered;
}

// No text, empty text, broken JSON and JSON whose root is not a table all end as none, so the
// caller has a single case to handle.
std::optional<JsonTable> DecodeTable(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(*text, success);
    if (!success || !decoded.IsTable()) return std::nullopt;
    return std::move(*decoded.AsTable());
}

}  // namespace

CacheFileStore::CacheFileStore(ServerCache& owner, ObjectTable& objects, AnswerTable& answers,
                               const std::weak_ptr<Server>& server)
    : m_owner(owner), m_objects(objects), m_answers(answers), m_server(server) {}

std::shared_ptr<CacheFileStore> CacheFileStore::SharedSelf() {
    // Shares the owner's reference count while pointing at this store, so holding the result keeps
    // the owner alive. The owner must already be held by a shared_ptr, or shared_from_this throws.
    return std::shared_ptr<CacheFileStore>(m_owner.shared_from_this(), this);
}

// ---- writing ----

bool CacheFileStore::WriteOutSerializeCache(bool threaded) {
    const CacheSerializer snapshot = BuildSnapshot();
    const std::string dataPath = Files::PersistentDataPath();
    TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance();
    // Without a carrier there is nothing to run the routine on, so a threaded request falls back
    // to writing before it returns.
    if (!threaded || carrier == nullptr) {
        return ProcessFileCacheWrite(dataPath, snapshot);
    }
    // Encoded here: the worker must not read objects the main thread may
    // change meanwhile.
    std::optional<std::string> encoded = Encode(snapshot);
    if (!encoded) return false;
    // From here the worker sees only its own copies of the path and the bytes. The false that
    // follows means "not written yet", the same value a failed encoding gives, so callers cannot
    // tell the two apart.
    carrier->Run(ThreadedWrite(SharedSelf(), dataPath, std::move(*encoded)));
    return false;
}

bool CacheFileStore::ProcessFileCacheWrite(const std::string& dataPath, const CacheSerializer& cacheSerialized) {
    const std::optional<std::string> encoded = Encode(cacheSerialized);
    return encoded && WriteEncoded(dataPath, *encoded);
}

std::optional<std::string> CacheFileStore::Encode(const CacheSerializer& snapshot) {
    try {
        // The size is noted only after a successful encoding; when Encode throws, the earlier
        // figure stays as the hint for the next try. No lock covers it, which is why encoding
        // stays off the worker.
        std::string encoded = snapshot.Encode(m_lastEncodedSize);
        m_lastEncodedSize = encoded.size();
        return encoded;
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("Failed to serialize. Reason: ") + error.what());
        return std::nullopt;
    }
}

CacheSerializer CacheFileStore::BuildSnapshot() {
    CacheSerializer snapshot;
    // When the client is gone the snapshot simply has no requests; answers and objects are still
    // saved.
    if (const std::shared_ptr<Server> server = m_server.lock()) {
        for (const std::shared_ptr<QueueItem>& item : server->GetQueueItems()) {
            if (!ShouldSave(*item)) continue;
            // Numbered by the requests kept so far, not by queue position, so skipped items leave
            // no gap: of three items with the middle one skipped, the keys end in 0 and 1.
            const std::string key = SAVED_REQUEST_PREFIX + std::to_string(snapshot.localCache.size());
            snapshot.localCache.emplace_back(key, item->request);
        }
    }
    for (const auto& [key, answer] : m_answers.GetAnswers()) {
        // An answer not marked for disk is passed over whole, so StuffCache is not called on it
        // either.
        if (!answer->ShouldWriteToDisk()) continue;
        snapshot.cacheRequests.emplace_back(key, answer->PrepareForSerialize());
        answer->StuffCache();
    }
    // After the answers, which may have put objects back into the table.
    snapshot.cacheObjects.reserve(m_objects.Size());
    m_objects.ForEachInOrder([&snapshot](const std::string& key, const ObjectTable::CacheItem& item) {
        if (item.objectData->ShouldWriteToDisk()) snapshot.cacheObjects.emplace_back(key, item.objectData);
    });
    return snapshot;
}

bool CacheFileStore::WriteEncoded(const std::string& dataPath, const std::string& encoded) {
    const std::lock_guard<std::mutex> lock(m_cacheWriteLock);
    const std::string current = dataPath + "/" + CACHE_FILE_CURRENT;
    const std::string previous = dataPath + "/" + CACHE_FILE_PREVIOUS;
    try {
        // Reported as success although nothing is written, since the files already hold these
        // bytes.
        if (BothGenerationsHold(encoded, previous)) return true;
        // Forgotten before the first file is touched. If a later step fails, the next call must
        // not skip its write on the strength of what the file used to hold.
        m_currentAsRead.reset();
        // Framed before the rotation, so an exception here leaves both generations where they are.
        const std::string framed = CacheSerializer::Frame(encoded);
        // A current generation that failed to read is replaced, not rotated:
        // rotating it would push out the good previous generation.
        if (Files::Exists(current) && !m_currentGenerationDamaged) {
            // The previous file goes first, while the current one still holds a full snapshot; the
            // rename then makes that one the previous. If the write below fails, the next start
            // finds no readable "gz1", moves on to number 2 and reads the rotated file.
            if (!Files::Delete(previous) || !Files::Rename(current, previous)) {
                throw std::runtime_error("could not keep the previous generation");
            }
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(framed.data());
        if (!Files::WriteAllBytesInBackground(current, std::span<const uint8_t>(bytes, framed.size()))) {
            throw std::runtime_error("could not write " + current);
        }
        // Cleared only once the write call has succeeded: after a failed replacement the next
        // write must again replace the file rather than rotate it.
        m_currentGenerationDamaged = false;
        return true;
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("Failed to serialize. Reason: ") + error.what());
        return false;
    }
}

// A write of what both generations already hold would leave the files as
// they are: it is left out, with its syncs.
bool CacheFileStore::BothGenerationsHold(const std::string& encoded, const std::string& previous) const {
    // The current generation is compared with the copy kept from start-up, which only the read
    // sets. After the first real write it is gone, so later writes are carried out even when the
    // bytes are equal.
    if (m_currentGenerationDamaged || !m_currentAsRead || *m_currentAsRead != encoded) return false;
    // No copy of the previous generation is kept in memory, so it is read and unframed here; one
    // that is missing or does not unframe forces a full write.
    const std::optional<std::string> bytes = Files::ReadAllText(previous);
    if (!bytes) return false;
    const std::optional<std::string> kept = CacheSerializer::Unframe(*bytes);
    return kept && *kept == encoded;
}

platform::Routine CacheFileStore::ThreadedWrite(std::shared_ptr<CacheFileStore> store, std::string dataPath,
                                                std::string encoded) {
    // The references are to the routine's own by-value parameters, which live in its frame until
    // the awaited task is done. Taking the parameters by reference would leave the worker with
    // dangling ones. The write's result is dropped, so a failure shows only in the log.
    TBCore::Utils::WaitForThreadedTask write([&store, &dataPath, &encoded] { store->WriteEncoded(dataPath, encoded); });
    co_await write;
}

// ---- reading ----

void CacheFileStore::LoadCache() {
    // Two rounds at most. With a lone "gz1" that unframes but does not decode, round 0 deletes it,
    // and round 1 finds no file and goes to the shipped snapshot or, without one, to the JSON
    // form.
    for (int round = 0; round < 2; ++round) {
        bool anyFile = false;
        for (const char* name : {CACHE_FILE_BINARY, CACHE_FILE_BZIP, CACHE_FILE_CURRENT, CACHE_FILE_PREVIOUS}) {
            anyFile = anyFile || Files::Exists(DataFile(name));
        }
        if (!anyFile && !platform::Resources::HasAsset(SHIPPED_SNAPSHOT)) {
            LoadCacheJSON();
            return;
        }
        switch (LoadCacheSerialized()) {
            case ReadOutcome::Loaded:
            // Deleting files would not help here, as the bad data came from the shipped resource,
            // so there is no second round.
            case ReadOutcome::ShippedFailed:
                return;
            case ReadOutcome::NoStream:
                // Nothing readable at all: the JSON form still gives a fresh
                // installation its shipped objects.
                LoadCacheJSON();
                return;
            case ReadOutcome::FileFailed:
                platform::Log::Warning(std::string(LOG_PREFIX) + "the cache file does not decode; starting afresh");
                NukeLocalCache();
                break;
        }
    }
}

CacheFileStore::ReadOutcome CacheFileStore::LoadCacheSerialized() {
    std::optional<std::string> stream;
    bool fromFile = true;
    // One check for either generation, because a missing current file must still let the previous
    // one be tried.
    if (Files::Exists(DataFile(CACHE_FILE_CURRENT)) || Files::Exists(DataFile(CACHE_FILE_PREVIOUS))) {
        stream = GetStreamForGZip(CACHE_FILE_GZIP);
    }
    if (!stream && Files::Exists(DataFile(CACHE_FILE_BZIP))) stream = GetStreamForBZip(CACHE_FILE_BZIP);
    if (!stream && Files::Exists(DataFile(CACHE_FILE_BINARY))) stream = GetStreamForBinary(CACHE_FILE_BINARY);
    // Reached also when cache files exist but none gave a stream. Clearing fromFile keeps a
    // failure here from being blamed on those files, which would delete them.
    if (!stream && platform::Resources::HasAsset(SHIPPED_SNAPSHOT)) {
        fromFile = false;
        const std::optional<std::string> shipped = platform::Resources::LoadText(SHIPPED_SNAPSHOT);
        if (shipped) stream = CacheSerializer::Unframe(*shipped);
        if (!stream) return ReadOutcome::ShippedFailed;
    }
    if (!stream) return ReadOutcome::NoStream;

    // The stream is the current generation's: each failed read raises the number.
    const bool currentGeneration = fromFile && m_fileToLoad == 1 && Files::Exists(DataFile(CACHE_FILE_CURRENT));
    std::optional<CacheSerializer> snapshot = CacheSerializer::Decode(*stream);
    if (snapshot && Restore(std::move(*snapshot))) {
        // The size is taken before the stream is moved away below.
        m_lastEncodedSize = stream->size();
        if (currentGeneration) {
            const std::lock_guard<std::mutex> lock(m_cacheWriteLock);
            m_currentAsRead = std::move(*stream);
        }
        return ReadOutcome::Loaded;
    }
    return fromFile ? ReadOutcome::FileFailed : ReadOutcome::ShippedFailed;
}

std::string CacheFileStore::GetFileToLoad(const std::string& fileName) {
    const int stored = platform::PlayerPrefs::GetInt(FILE_TO_LOAD_KEY, -1);
    // The stored number works once: it is reset to -1, the value for "nothing stored", so the
    // retry that follows uses the raised number instead. A stored 2 makes "drelk_cache.dat.gz"
    // into "drelk_cache.dat.gz2".
    if (stored != -1) {
        m_fileToLoad = stored;
        platform::PlayerPrefs::SetInt(FILE_TO_LOAD_KEY, -1);
    }
    return fileName + std::to_string(m_fileToLoad);
}

std::optional<std::string> CacheFileStore::GetStreamForGZip(const std::string& path) {
    // Two tries cover the two generations: from 1 the names end in "gz1" and then "gz2", and if
    // both fail the number is left at 3.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string name = GetFileToLoad(path);
        // Read as text: the same bytes, without a copy into a byte list.
        const std::optional<std::string> bytes = Files::ReadAllText(DataFile(name));
        if (bytes) {
            if (auto content = CacheSerializer::Unframe(*bytes)) return content;
        }
        // Only a file that was read but did not unframe counts as damaged; a missing one has
        // nothing to replace.
        if (name == CACHE_FILE_CURRENT && bytes) {
            const std::lock_guard<std::mutex> lock(m_cacheWriteLock);
            m_currentGenerationDamaged = true;
        }
        // Stops at the largest value, as a stored number may be that high and going past it would
        // overflow a signed integer.
        if (m_fileToLoad < std::numeric_limits<int32_t>::max()) ++m_fileToLoad;
    }
    return std::nullopt;
}

std::optional<std::string> CacheFileStore::GetStreamForBZip(const std::string& path) const {
    const std::optional<std::string> bytes = Files::ReadAllText(DataFile(path));
    if (!bytes) return std::nullopt;
    return CacheSerializer::Unframe(*bytes);
}

std::optional<std::string> CacheFileStore::GetStreamForBinary(const std::string& path) const {
    // This form has no frame: the file's bytes are the snapshot itself.
    return Files::ReadAllText(DataFile(path));
}

bool CacheFileStore::Restore(CacheSerializer snapshot) {
    try {
        // One time for every restored entry; the answers then find their
        // ids where the objects entered, which is the order they list them.
        const int64_t now = TBCore::Utils::TimeUtils::GetEpochTimeMills();
        // Taken before the objects go in, so it marks where the first new one is added; taken
        // after the loop it would point past them.
        size_t cursor = m_objects.Size();
        m_objects.Reserve(snapshot.cacheObjects.size());
        for (auto& [key, object] : snapshot.cacheObjects) {
            if (object != nullptr) m_objects.ReplaceObject(std::move(key), std::move(object), now);
        }
        for (const auto& [key, request] : snapshot.localCache) {
            // Set again so that ShouldSave keeps the request in the next snapshot if it is still
            // unanswered by then.
            request->retryRequestFromDisk = true;
            QueueSavedRequest(request);
        }
        for (auto& [key, saved] : snapshot.cacheRequests) {
            auto answer = std::make_shared<ResponseObjectHandler>(m_owner.shared_from_this());
            answer->HandlePostDeserialize(std::move(saved), cursor);
            m_answers.AddRequest(key, std::move(answer));
        }
        return true;
    } catch (const std::exception& error) {
        platform::Log::Error(std::string(LOG_PREFIX) + "could not restore the cache file: " + error.what());
        return false;
    }
}

void CacheFileStore::QueueSavedRequest(std::shared_ptr<Request> request) {
    const std::shared_ptr<Server> server = m_server.lock();
    if (server == nullptr) return;
    server->QueueRequest(std::move(request), "", &ServerCache::CachedRequestFailed, &ServerCache::CachedRequestSuccess,
                         nullptr, 0, -1.0f);
}

void CacheFileStore::LoadCacheJSON() {
    std::optional<std::string> text = Files::ReadAllText(DataFile(CACHE_FILE_JSON));
    // The shipped text is used only when the player's own file cannot be read, not when that file
    // fails to decode.
    if (!text && platform::Resources::HasAsset(SHIPPED_JSON)) text = platform::Resources::LoadText(SHIPPED_JSON);
    const std::optional<JsonTable> root = DecodeTable(text);
    if (!root) return;

    if (const JsonValue* objects = root->Find("cached_objects"); objects != nullptr && objects->IsTable()) {
        for (const auto& [key, value] : *objects->AsTable()) {
            const JsonTable* table = value.AsTable();
            // An object already in the table wins over the one in the text, and an entry without a
            // type cannot be built.
            if (table == nullptr || !table->Contains("object_type") || m_objects.GetObject(key) != nullptr) continue;
            auto object = ServerObjectFactory::CreateInstance(TextOf(*table, "object_type"));
            if (object == nullptr) continue;
            object->ParseResponse(std::make_shared<const JsonTable>(*table), true);
            // Marked for disk so that the next snapshot carries it and later starts no longer
            // depend on the JSON text.
            object->SetWriteToDisk();
            m_objects.InsertObject(key, std::make_shared<ObjectTable::CacheItem>(ObjectTable::CacheItem{
                                            std::move(object), false, TBCore::Utils::TimeUtils::GetEpochTimeMills()}));
        }
    }

    if (const JsonValue* queue = root->Find("cached_queue"); queue != nullptr && queue->IsTable()) {
        const std::shared_ptr<Server> server = m_server.lock();
        for (const auto& [key, value] : *queue->AsTable()) {
            const JsonTable* table = value.AsTable();
            if (table == nullptr) continue;
            auto request = std::make_shared<Request>();
            // A missing method keeps the default a new Request has; the other texts become empty.
            request->method = TextOf(*table, "method").value_or(request->method);
            request->endpoint = TextOf(*table, "endpoint").value_or("");
            request->uriObject = TextOf(*table, "uri_object").value_or("");
            request->action = TextOf(*table, "action").value_or("");
            request->requestHash = TextOf(*table, "request_hash").value_or("");
            request->utcOffset = server != nullptr ? server->GetLastServerTimeOffset() : 0;
            request->retryRequestFromDisk = true;
            const JsonValue* data = table->Find("request_data");
            // Missing data, or data that is not a table, becomes an empty table, so the request is
            // still queued.
            request->requestData =
                RequestData::FromHashtable(data != nullptr && data->IsTable() ? *data->AsTable() : JsonTable{});
            QueueSavedRequest(std::move(request));
        }
    }

    if (const JsonValue* answers = root->Find("cached_requests"); answers != nullptr && answers->IsTable()) {
        for (const auto& [key, value] : *answers->AsTable()) {
            const JsonTable* table = value.AsTable();
            if (table == nullptr) continue;
            auto answer = std::make_shared<ResponseObjectHandler>(m_owner.shared_from_this());
            answer->LoadFromHashtable(*table);
            answer->SetWriteToDisk(true);
            m_answers.AddRequest(key, std::move(answer));
        }
    }
}

void CacheFileStore::NukeLocalCache() {
    m_objects.Clear();
    m_answers.Clear();
    // The tables belong to the main thread and need no lock, but the files do: this waits for a
    // running write, which could otherwise rename or create files between the deletions. Both
    // notes on the current file are reset under the same lock, as they describe a file now
    // deleted.
    const std::lock_guard<std::mutex> lock(m_cacheWriteLock);
    for (const char* name : {CACHE_FILE_BZIP, CACHE_FILE_CURRENT, CACHE_FILE_PREVIOUS, CACHE_FILE_BINARY}) {
        Files::Delete(DataFile(name));
    }
    m_currentGenerationDamaged = false;
    m_currentAsRead.reset();
}

std::string CacheFileStore::DataFile(const std::string& name) const { return Files::PersistentDataPath() + "/" + name; }

}  // namespace TBServer::Server
