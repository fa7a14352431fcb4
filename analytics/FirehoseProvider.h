// The schema hub's data-stream provider: every finished record becomes an
// entry of a cloud data stream. Records are cached and delivered in batches
// once the device is online, the stream is described and the player exists;
// until then, and while a delivery of them is unanswered, they are parked in
// a save bucket. While the app is being suspended the stream's calls would
// not complete, so the records are posted over HTTPS instead. A delivery is
// at least once: a record leaves the parking bucket only when its put or
// post is answered, and the far end keeps a re-sent record once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analytics/AnalyticProviderLocalStorage.h"
#include "analytics/BaseProvider.h"
#include "core/events/Subscription.h"
#include "core/utils/json/JsonValue.h"
#include "platform/cloud/DataStream.h"

namespace TBAnalytics::Analytics {

class FirehoseProvider : public BaseProvider {
public:
    static constexpr const char* kTypeName = "TBAnalytics.Analytics.FirehoseProvider";
    static constexpr const char* PARTITION_KEY = "partitionKey";
    static constexpr size_t MAX_ENTRIES_PER_REQUEST = 500;
    // The coordinates used when the settings document has no data-stream
    // group: a text asset of the content, a JSON object with "streamName",
    // "identityPoolId", "region", "streamEndPoint" and "apiEndPoint".
    static constexpr const char* FALLBACK_COORDINATES_PATH = "Configs/DataStream/FallbackCoordinates";

    FirehoseProvider();
    ~FirehoseProvider() override;
    FirehoseProvider(const FirehoseProvider&) = delete;
    FirehoseProvider& operator=(const FirehoseProvider&) = delete;

    void StartSession() override;
    void FlushSession() override;
    void LogEventInternal(BaseSchema& schema) override;
    void AppSuspendHasBegun(bool suspend) override;

    size_t GetCachedCount() const { return m_eventCache.size(); }
    bool GetHasPartitionKeyHashes() const;

private:
    struct Coordinates {
        bool fromSettings = false;
        std::string streamName;
        std::string identityPoolId;
        std::string region;
        std::string streamEndPoint;
        std::string apiEndPoint;
    };
    // One request's records: the texts they are parked under, and the
    // records as they are sent.
    struct Outgoing {
        std::vector<std::string> parkedTexts;
        std::vector<std::string> data;
        size_t bytes = 0;
    };

    static Coordinates ReadCoordinates();
    static bool ShouldSendEvents();
    static bool HasAuthPlayer();
    static size_t MaxRequestBytes();
    static size_t MaxParkedRecords();

    void DescribeStream();
    void CacheEvent(BaseSchema& schema);
    void TryFlushCacheOnNewEvents();
    void FlushCache();
    void Park(const std::vector<TBCore::Utils::JsonTable>& records);
    // Each sends what is parked, the `newest` records parked last first.
    void PutRecordBatch(size_t newest);
    void SendEventsToHTTP(size_t newest);
    platform::cloud::StreamClient& Client(const Coordinates& coordinates);
    // The parked records to send, with the player id filled in, split into
    // requests of at most MAX_ENTRIES_PER_REQUEST records and
    // MaxRequestBytes bytes. A record that alone is over the byte limit can
    // never be sent: it is dropped from the parking bucket and logged.
    std::vector<Outgoing> PrepareRequests(size_t newest, bool skipInFlight, bool withLineFeed,
                                          size_t extraBytesPerRecord);
    void Release(const std::vector<std::string>& texts);
    void OnPutAnswered(const std::vector<std::string>& texts, const platform::cloud::PutBatchResult& result);
    void OnPostAnswered(const std::vector<std::string>& texts, bool answered);
    std::string RandomHashKey();

    AnalyticProviderLocalStorage m_localStorage;
    std::vector<TBCore::Utils::JsonTable> m_eventCache;
    bool m_suspendHasBegun = false;
    std::optional<std::vector<std::string>> m_partitionKeyHashes;
    std::unique_ptr<platform::cloud::StreamClient> m_streamClient;
    std::string m_clientCoordinates;
    // The stream last asked for its description: each is asked once a run.
    std::string m_describedStream;
    bool m_describing = false;
    bool m_toldNoStreamName = false;
    // Parked texts whose put or post is not answered yet.
    std::multiset<std::string> m_inFlight;
    std::minstd_rand m_random;
    // Answers that come after the provider is gone find it expired.
    std::shared_ptr<FirehoseProvider*> m_self;
    TBCore::Events::Subscription m_onSettingsUpdated;
};

}  // namespace TBAnalytics::Analytics
