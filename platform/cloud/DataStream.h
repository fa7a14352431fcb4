// The cloud data stream as the platform offers it: stream clients that
// describe a stream's shards and put batches of entries into it, signed in
// with anonymous credentials of an identity pool, and a plain HTTPS post of
// records for when a stream call could not complete. Every result comes on
// the main thread, on a later frame. The HTTP service is the default; tests
// put a recording one in its place (FakeDataStream).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::cloud {

// Anonymous credentials of an identity pool in a region.
struct AnonymousCredentials {
    std::string identityPoolId;
    std::string region;
};

struct StreamEntry {
    std::string data;
    std::string partitionKey;
    std::string explicitHashKey;
};

struct StreamDescription {
    // Empty when the stream was described.
    std::string error;
    // One per shard, in the order the stream lists its shards.
    std::vector<std::string> shardEndingHashKeys;
};

struct PutEntryResult {
    bool stored = false;
    std::string error;
};

struct PutBatchResult {
    // Empty when the stream answered; then one result per entry, in order.
    std::string error;
    std::vector<PutEntryResult> entries;
};

class StreamClient {
public:
    using DescribeDone = std::function<void(StreamDescription)>;
    using PutDone = std::function<void(PutBatchResult)>;

    virtual ~StreamClient() = default;
    virtual void DescribeStream(const std::string& streamName, DescribeDone done) = 0;
    virtual void PutRecordBatch(const std::string& streamName, std::vector<StreamEntry> entries, PutDone done) = 0;
};

class DataStreamService {
public:
    // True only when the post was answered with a success status.
    using PostDone = std::function<void(bool answered)>;

    virtual ~DataStreamService() = default;
    // A client of the stream service at this address.
    virtual std::unique_ptr<StreamClient> MakeStreamClient(AnonymousCredentials credentials,
                                                           std::string endpoint) = 0;
    // One POST of the text, form-URL-encoded, to the address.
    virtual void PostForm(const std::string& url, const std::string& text, PostDone done) = 0;
};

class DataStream {
public:
    // The service in use: the HTTP one, made on first use, unless another
    // was set. Main thread only, as SetService.
    static DataStreamService& Service();
    // Null puts the HTTP service back.
    static void SetService(std::shared_ptr<DataStreamService> service);
};

}  // namespace platform::cloud
