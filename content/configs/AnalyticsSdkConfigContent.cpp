#include "content/configs/AnalyticsSdkConfigContent.h"

#include <string>

#include "analytics/AnalyticsSdkConfig.h"
#include "platform/objects/Resources.h"

namespace Content {

namespace {

// The local build's own values; a store build replaces this asset.
constexpr const char* kSettings = R"({
  "attribution": {"apiKey": "QHLOCALATTRIBUTIONKEY00000000000"},
  "socialNetwork": {
    "appId": "000000000000000",
    "clientToken": "00000000000000000000000000000000",
    "cookie": true,
    "logging": true,
    "status": true,
    "xfbml": false,
    "frictionlessRequests": true
  }
})";

}  // namespace

void AnalyticsSdkConfigContent::Register() {
    platform::Resources::RegisterText(TBAnalytics::Analytics::AnalyticsSdkConfig::RESOURCE_PATH, kSettings);
}

}  // namespace Content
