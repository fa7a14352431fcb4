/*
 * Batches analytics records and delivers them to a cloud data stream, parking them in a local
 * bucket meanwhile. FlushCache moves the cached records into the bucket, then sends its contents
 * through the stream client, or as HTTP posts once a suspend has begun. PrepareRequests builds the
 * requests for both routes, and their callbacks remove what was delivered. m_inFlight holds the
 * texts of records awaiting an answer, so that a later put skips them. The stream route also needs
 * the hash keys fetched by DescribeStream; until they arrive, its records stay parked.
 */
#include "analytics/FirehoseProvider.h"

#include <algorithm>
#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/ServerAccess.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/device/Reachability.h"
#include "platform/frame/Log.h"
#include "platform/objects/Resources.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

namespace TBAnalytics::Analytics {

using TBCore::Brolvane;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBGameSettings::GameSettings::FirehoseSettings;
using TBGameSettings::GameSettings::GameSettings;

namespace {

constexpr const char* PLAYER_ID_KEY = "game_player_id";

std::shared_ptr<FirehoseSettings> SettingsGroup() {
    const Brolvane::GameSettingsAccess* access = Brolvane::GameSettings();
    if (access == nullptr) return nullptr;
    const std::shared_ptr<GameSettings> settings = access->GetGameSettings();
    return settings != nullptr ? settings->firehoseSettings : nullptr;
}

std::string TextOf(const JsonTable& table, const char* key) {
    const JsonValue* value = table.Find(key);
    return value != nullptr && value->IsString() ? value->AsString()->str() : std::string();
}

// Records made before the player existed carry an empty id, or none.
void FillPlayerId(JsonTable& record, const std::string& playerId) {
    // A non-empty id is kept, so a record parked under one player is not relabelled when another
    // player is current at sending time.
    const JsonValue* id = record.Find(PLAYER_ID_KEY);
    if (id != nullptr && id->IsString() && !id->AsString()->empty()) return;
    record.Set(PLAYER_ID_KEY, playerId);
}

}  // namespace

// m_self is a shared handle to this object that the network callbacks hold weakly. Once the
// provider and its handle are gone, lock() gives null and a late answer is ignored instead of
// touching freed memory.
FirehoseProvider::FirehoseProvider()
    : m_random(std::random_device{}()), m_self(std::make_shared<FirehoseProvider*>(this)) {
    m_localStorage.Initialise();
    // The document at start may not name the stream yet; a fetched one may.
    m_onSettingsUpdated = TBGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Subscribe(
        [this] { DescribeStream(); });
    DescribeStream();
}

FirehoseProvider::~FirehoseProvider() = default;

void FirehoseProvider::StartSession() {}

void FirehoseProvider::FlushSession() { FlushCache(); }

void FirehoseProvider::LogEventInternal(BaseSchema& schema) {
    CacheEvent(schema);
    TryFlushCacheOnNewEvents();
}

void FirehoseProvider::AppSuspendHasBegun(bool suspend) { m_suspendHasBegun = suspend; }

bool FirehoseProvider::GetHasPartitionKeyHashes() const {
    return m_partitionKeyHashes.has_value() && !m_partitionKeyHashes->empty();
}

FirehoseProvider::Coordinates FirehoseProvider::ReadCoordinates() {
    Coordinates coordinates;
    // The settings group, when there is one, is used whole: a field it lacks becomes empty and is
    // not filled from the fallback text.
    if (const std::shared_ptr<FirehoseSettings> group = SettingsGroup()) {
        coordinates.fromSettings = true;
        coordinates.streamName = group->streamName.value_or("");
        coordinates.identityPoolId = group->cognitoIdentityPoolID.value_or("");
        coordinates.region = group->cognitoRegion.value_or("");
        coordinates.streamEndPoint = group->streamEndPoint.value_or("");
        // An empty endpoint posts nowhere: the fallback is another
        // environment's, never where this one's records belong.
        coordinates.apiEndPoint = group->apiEndPoint.value_or("");
        return coordinates;
    }
    const std::optional<std::string> text = platform::Resources::LoadText(FALLBACK_COORDINATES_PATH);
    if (!text) return coordinates;
    const JsonValue fallback = JsonSerializer::JsonDecode(*text);
    if (!fallback.IsTable()) return coordinates;
    const JsonTable& table = *fallback.AsTable();
    coordinates.streamName = TextOf(table, "streamName");
    coordinates.identityPoolId = TextOf(table, "identityPoolId");
    coordinates.region = TextOf(table, "region");
    coordinates.streamEndPoint = TextOf(table, "streamEndPoint");
    coordinates.apiEndPoint = TextOf(table, "apiEndPoint");
    return coordinates;
}

bool FirehoseProvider::ShouldSendEvents() {
    const Brolvane::ServerAccess* server = Brolvane::Server();
    return server != nullptr && server->GetIsLiveEnvironment();
}

bool FirehoseProvider::HasAuthPlayer() {
    const Brolvane::ServerAccess* server = Brolvane::Server();
    return server != nullptr && server->GetHasAuthPlayer();
}

size_t FirehoseProvider::MaxRequestBytes() {
    const auto group = Brolvane::GameSettingsAccess::CurrentGroup(&GameSettings::firehoseSettings);
    // Zero or less takes the default, which also keeps the cast to size_t from turning a negative
    // number into a huge limit.
    const int32_t limit = group->maxRequestBytes > 0 ? group->maxRequestBytes : FirehoseSettings::DEFAULT_MAX_REQUEST_BYTES;
    return static_cast<size_t>(limit);
}

size_t FirehoseProvider::MaxParkedRecords() {
    const auto group = Brolvane::GameSettingsAccess::CurrentGroup(&GameSettings::firehoseSettings);
    const int32_t cap = group->maxParkedRecords > 0 ? group->maxParkedRecords : FirehoseSettings::DEFAULT_MAX_PARKED_RECORDS;
    return static_cast<size_t>(cap);
}

void FirehoseProvider::DescribeStream() {
    // Settings updates call this again and again, so it stops early when the keys are known, a
    // request is still out, or the same stream was already asked about.
    if (GetHasPartitionKeyHashes() || m_describing) return;
    const Coordinates coordinates = ReadCoordinates();
    if (coordinates.streamEndPoint.empty() || coordinates.streamName.empty()) return;
    const std::string stream = coordinates.streamEndPoint + '\n' + coordinates.streamName;
    if (stream == m_describedStream) return;
    m_describedStream = stream;
    m_describing = true;
    Client(coordinates).DescribeStream(
        coordinates.streamName, [self = std::weak_ptr<FirehoseProvider*>(m_self)](
                                    platform::cloud::StreamDescription description) {
            const std::shared_ptr<FirehoseProvider*> alive = self.lock();
            if (!alive) return;
            FirehoseProvider& provider = **alive;
            provider.m_describing = false;
            if (!description.error.empty() || description.shardEndingHashKeys.empty()) return;
            provider.m_partitionKeyHashes = std::move(description.shardEndingHashKeys);
        });
}

void FirehoseProvider::CacheEvent(BaseSchema& schema) { m_eventCache.push_back(schema.GetDataHastable()); }

void FirehoseProvider::TryFlushCacheOnNewEvents() {
    if (m_suspendHasBegun) return;
    const std::shared_ptr<FirehoseSettings> group = SettingsGroup();
    // With countToSend at 10, the tenth cached record starts the flush. Zero, a negative number or
    // no settings group flushes on every event; without max, a negative number would become a huge
    // size_t and hold the records back.
    if (group != nullptr && m_eventCache.size() < static_cast<size_t>(std::max(group->countToSend, 0))) return;
    FlushCache();
}

void FirehoseProvider::FlushCache() {
    if (m_eventCache.empty()) return;
    const std::vector<JsonTable> cache = std::exchange(m_eventCache, {});
    // Outside the live environment records are neither sent nor parked.
    if (!ShouldSendEvents()) return;
    // Parked first: a record leaves the bucket only once its delivery is
    // answered, so a quit or a crash in between loses nothing.
    Park(cache);
    const bool online = platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
    const bool ready = !m_suspendHasBegun && GetHasPartitionKeyHashes() && HasAuthPlayer();
    // Comes after parking, so records survive a missing stream name; the warning is given once per
    // provider object, not at each flush.
    if (online && !m_suspendHasBegun && HasAuthPlayer() && ReadCoordinates().streamName.empty()) {
        if (!m_toldNoStreamName) platform::Log::Warning("Analytics: the data stream has no name; records stay parked");
        m_toldNoStreamName = true;
        return;
    }
    // The records just cached go first, then those parked before them.
    if (online && ready) {
        PutRecordBatch(cache.size());
    } else if (online && m_suspendHasBegun) {
        // Unlike the stream route, this one needs neither hash keys nor a signed-in player, so a
        // record may go with an empty player id.
        SendEventsToHTTP(cache.size());
    }
}

void FirehoseProvider::Park(const std::vector<JsonTable>& records) {
    const size_t cap = MaxParkedRecords();
    const size_t dropped = m_localStorage.SaveEvents(records, cap);
    if (dropped == 0) return;
    platform::Log::Warning("Analytics: " + std::to_string(dropped) + " parked records dropped, the oldest, to keep at most " +
                           std::to_string(cap));
}

void FirehoseProvider::PutRecordBatch(size_t newest) {
    const Coordinates coordinates = ReadCoordinates();
    platform::cloud::StreamClient& client = Client(coordinates);
    const size_t partitionKeyBytes = std::string_view(PARTITION_KEY).size();
    for (Outgoing& request : PrepareRequests(newest, true, true, partitionKeyBytes)) {
        std::vector<platform::cloud::StreamEntry> entries;
        entries.reserve(request.data.size());
        for (std::string& data : request.data) {
            entries.push_back(platform::cloud::StreamEntry{std::move(data), PARTITION_KEY, RandomHashKey()});
        }
        // Entered before the call and before the texts are moved into the callback, so that the
        // answer finds them there to release.
        for (const std::string& text : request.parkedTexts) m_inFlight.insert(text);
        client.PutRecordBatch(coordinates.streamName, std::move(entries),
                              [self = std::weak_ptr<FirehoseProvider*>(m_self),
                               texts = std::move(request.parkedTexts)](platform::cloud::PutBatchResult result) {
                                  if (const std::shared_ptr<FirehoseProvider*> alive = self.lock()) {
                                      (*alive)->OnPutAnswered(texts, result);
                                  }
                              });
    }
}

void FirehoseProvider::SendEventsToHTTP(size_t newest) {
    const Coordinates coordinates = ReadCoordinates();
    if (coordinates.apiEndPoint.empty()) return;
    // Everything parked goes, also what a put still waits for: that put's
    // answer may never come in a suspended app.
    for (Outgoing& request : PrepareRequests(newest, false, false, 0)) {
        std::string body;
        body.reserve(request.bytes);
        for (const std::string& data : request.data) body += data;
        // A record that a put still waits for is entered a second time; each answer then releases
        // one copy.
        for (const std::string& text : request.parkedTexts) m_inFlight.insert(text);
        platform::cloud::DataStream::Service().PostForm(
            coordinates.apiEndPoint, body,
            [self = std::weak_ptr<FirehoseProvider*>(m_self), texts = std::move(request.parkedTexts)](bool answered) {
                if (const std::shared_ptr<FirehoseProvider*> alive = self.lock()) {
                    (*alive)->OnPostAnswered(texts, answered);
                }
            });
    }
}

platform::cloud::StreamClient& FirehoseProvider::Client(const Coordinates& coordinates) {
    // The line feeds keep the parts apart, so "ab" with "c" differs from "a" with "bc". The stream
    // name is left out because it is passed with each call and needs no new client.
    const std::string made =
        coordinates.region + '\n' + coordinates.identityPoolId + '\n' + coordinates.streamEndPoint;
    if (m_streamClient == nullptr || made != m_clientCoordinates) {
        m_streamClient = platform::cloud::DataStream::Service().MakeStreamClient(
            platform::cloud::AnonymousCredentials{coordinates.identityPoolId, coordinates.region},
            coordinates.streamEndPoint);
        m_clientCoordinates = made;
    }
    return *m_streamClient;
}

std::vector<FirehoseProvider::Outgoing> FirehoseProvider::PrepareRequests(size_t newest, bool skipInFlight,
                                                                          bool withLineFeed,
                                                                          size_t extraBytesPerRecord) {
    const size_t limit = MaxRequestBytes();
    const std::string playerId = Brolvane::Server() != nullptr ? Brolvane::Server()->GetPlayerID().value_or("") : "";
    // This copy is used up while matching, so equal texts are counted: with two identical records
    // parked and one in flight, the first is skipped and the second is sent.
    std::multiset<std::string> waiting = skipInFlight ? m_inFlight : std::multiset<std::string>();
    std::vector<AnalyticProviderLocalStorage::ParkedRecord> batch = m_localStorage.GetParkedRecords();
    // Moves the newest records to the front and keeps the order within both groups: with a, b, c,
    // d, e parked and newest at 2, the result is d, e, a, b, c. This relies on the bucket listing
    // the newest last; min keeps the start in range when fewer are parked.
    std::rotate(batch.begin(), batch.end() - static_cast<std::ptrdiff_t>(std::min(newest, batch.size())), batch.end());
    std::vector<Outgoing> requests;
    std::vector<std::string> oversized;
    for (AnalyticProviderLocalStorage::ParkedRecord& parked : batch) {
        if (const auto found = waiting.find(parked.text); found != waiting.end()) {
            waiting.erase(found);
            continue;
        }
        // Only the copy in this batch gets the id. parked.text stays as stored, since it is the
        // key for removal and for m_inFlight.
        FillPlayerId(parked.record, playerId);
        std::optional<std::string> data = JsonSerializer::JsonEncode(parked.record);
        if (!data) continue;
        if (withLineFeed) *data += '\n';
        const size_t bytes = data->size() + extraBytesPerRecord;
        if (bytes > limit) {
            oversized.push_back(std::move(parked.text));
            continue;
        }
        // The size check above ensures that a record fits an empty request. With a limit of 100,
        // records of 60, 30 and 20 bytes give one request of 90 and one of 20.
        if (requests.empty() || requests.back().data.size() >= MAX_ENTRIES_PER_REQUEST ||
            requests.back().bytes + bytes > limit) {
            requests.emplace_back();
        }
        Outgoing& request = requests.back();
        // Texts and data are added in pairs, so an index names the same record in both;
        // OnPutAnswered relies on this to match results.
        request.parkedTexts.push_back(std::move(parked.text));
        request.data.push_back(std::move(*data));
        request.bytes += bytes;
    }
    // Such records cannot be sent under this limit, so they leave the bucket; otherwise each flush
    // would read and reject them again.
    if (!oversized.empty()) {
        m_localStorage.RemoveEvents(oversized);
        platform::Log::Warning("Analytics: " + std::to_string(oversized.size()) +
                               " parked records dropped, each over the request limit of " + std::to_string(limit) +
                               " bytes");
    }
    return requests;
}

void FirehoseProvider::Release(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        // Erases by iterator to drop a single copy; erasing by value would also drop equal texts
        // that another request still waits for.
        if (const auto found = m_inFlight.find(text); found != m_inFlight.end()) m_inFlight.erase(found);
    }
}

void FirehoseProvider::OnPutAnswered(const std::vector<std::string>& texts,
                                     const platform::cloud::PutBatchResult& result) {
    // Released whatever the result, so records that failed can go again in a later flush.
    Release(texts);
    if (!result.error.empty()) return;
    std::vector<std::string> delivered;
    // Entries are judged one by one, and those not stored stay parked. The double bound covers a
    // result with fewer entries than were sent.
    for (size_t i = 0; i < texts.size() && i < result.entries.size(); ++i) {
        if (result.entries[i].stored) delivered.push_back(texts[i]);
    }
    m_localStorage.RemoveEvents(delivered);
}

void FirehoseProvider::OnPostAnswered(const std::vector<std::string>& texts, bool answered) {
    Release(texts);
    // The answer covers the whole post, so its records are removed together or all stay parked.
    if (answered) m_localStorage.RemoveEvents(texts);
}

std::string FirehoseProvider::RandomHashKey() {
    // The hash keys must be known and not empty, which FlushCache checks before a put: on an empty
    // list, size() - 1 would wrap round. Both ends of the range are inclusive, so three keys give
    // 0 to 2.
    const std::vector<std::string>& keys = *m_partitionKeyHashes;
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    return keys[pick(m_random)];
}

}  // namespace TBAnalytics::Analytics
