// The data stream's endpoint, outside the back end's envelope and identity
// (the client's wire format is in platform/cloud/HttpDataStream.h):
// - POST "stream/describe": the stream's shards, their ending hash keys
//   read from "stream-shards.json" of the data folder ({"STREAM": [keys]});
// - POST "stream/put": appends each entry's record to "stream-records.jsonl"
//   of the data folder and answers per entry;
// - POST "stream/post/NAME": the ingestion post, JSON records one after the
//   other, form-URL-encoded; all are kept, or none when one is malformed.
// A record is one JSON object, kept as one line of its canonical JSON text;
// its key is the MD5 of that text, and a record whose key is kept already
// (a re-sent one) is not kept again. Without a data folder every call
// answers 404.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/quillhaven-backend/StaticImageEndpoint.h"

namespace backend {

class StreamEndpoint {
public:
    static constexpr const char* NAME = "stream";
    static constexpr const char* SHARDS_FILE = "stream-shards.json";
    static constexpr const char* RECORDS_FILE = "stream-records.jsonl";

    explicit StreamEndpoint(std::optional<std::filesystem::path> dataFolder);

    // None for a path outside "stream/". Thread-safe.
    std::optional<RawReply> Answer(const std::string& method, const std::vector<std::string>& segments,
                                   const std::string& body);

    // The canonical text of one record; none when the text is not one JSON
    // object with at least one entry.
    static std::optional<std::string> CanonicalRecord(std::string_view text);
    // The JSON objects written one after the other in the text; none when
    // anything else is there.
    static std::optional<std::vector<std::string>> SplitObjects(std::string_view text);

private:
    struct StreamCall {
        std::string identityPool;
        std::string stream;
        // Partition key, hash key, data; in order.
        std::vector<std::vector<std::string>> records;
    };

    static std::optional<StreamCall> ReadCall(const std::string& body);
    RawReply Describe(const std::string& body) const;
    RawReply Put(const std::string& body);
    RawReply Post(const std::string& body);
    // True when the record was new and is now kept.
    bool Keep(const std::string& canonical);
    void LoadKeys();

    std::optional<std::filesystem::path> m_dataFolder;
    std::mutex m_mutex;
    bool m_keysLoaded = false;
    std::set<std::string> m_keys;
};

}  // namespace backend
