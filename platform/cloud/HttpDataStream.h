// The data-stream service over HTTP, through the platform's web requests.
// Its wire format (text, one item a line, UTF-8):
//   POST <endpoint>/describe   "identity-pool P", "stream S"
//       200: "shard ID ENDING_HASH_KEY" for each shard, in order
//   POST <endpoint>/put        "identity-pool P", "stream S", then for each
//                              entry "record PARTITION_KEY HASH_KEY DATA"
//       200: one line per entry, in order: "stored KEY", "duplicate KEY"
//            (kept before) or "failed REASON"
// Values are percent-encoded (every byte but letters, digits and -._~),
// the data is Base64. The post is the text form-URL-encoded, answered with
// any success status.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/DataStream.h"

namespace platform::cloud {

class HttpDataStreamService final : public DataStreamService {
public:
    std::unique_ptr<StreamClient> MakeStreamClient(AnonymousCredentials credentials, std::string endpoint) override;
    void PostForm(const std::string& url, const std::string& text, PostDone done) override;

    // The answers' bodies as the client reads them: shards without a usable
    // key are skipped; entries without an answer line stay failed.
    static std::vector<std::string> ParseDescription(std::string_view body);
    static std::vector<PutEntryResult> ParsePutAnswer(std::string_view body, size_t entries);

    static std::string PercentEncode(std::string_view text);
    // None when an escape is malformed.
    static std::optional<std::string> PercentDecode(std::string_view text);
    // Form-URL encoding: a space becomes "+".
    static std::string FormEncode(std::string_view text);
};

}  // namespace platform::cloud
