/*
 * Offers one constant JSON text in two ways: as a registered resource and as a direct view.
 */
#include "content/configs/DataStreamConfig.h"

#include <string>

#include "analytics/FirehoseProvider.h"
#include "platform/objects/Resources.h"

namespace Content {

namespace {

// The test environment's stream; the ingestion path is the stream's name.
constexpr std::string_view kFallback = R"json({
  "streamName": "quillhaven-test-events",
  "identityPoolId": "test-region-1:5b0e2c9a-3f4d-4e8a-9c71-2a6f0d9e4b13",
  "region": "test-region-1",
  "streamEndPoint": "https://stream.test.quillhaven.example",
  "apiEndPoint": "https://ingest.test.quillhaven.example/quillhaven-test-events"
})json";

}  // namespace

void DataStreamConfig::Register() {
    // The path belongs to the provider that reads it, so both sides share one constant.
    platform::Resources::RegisterText(TBAnalytics::Analytics::FirehoseProvider::FALLBACK_COORDINATES_PATH,
                                      std::string(kFallback));
}

// The view points at static text, so it stays valid for the whole run.
std::string_view DataStreamConfig::Text() { return kFallback; }

}  // namespace Content
