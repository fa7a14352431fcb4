// Feeds arbitrary bytes as the data-stream service's answers. Reading them
// must never fail: a description holds only non-empty keys, a put answer
// one result per entry sent, each failed one with a reason; a key read back
// from its escaped form is the key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cloud/HttpDataStream.h"

namespace {

using platform::cloud::HttpDataStreamService;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    for (const std::string& key : HttpDataStreamService::ParseDescription(body)) {
        Check(!key.empty());
        Check(HttpDataStreamService::PercentDecode(HttpDataStreamService::PercentEncode(key)) == key);
    }
    constexpr size_t ENTRIES = 4;
    const auto results = HttpDataStreamService::ParsePutAnswer(body, ENTRIES);
    Check(results.size() == ENTRIES);
    for (const auto& result : results) Check(result.stored || !result.error.empty());
    return 0;
}
