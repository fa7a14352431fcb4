#include "content/configs/AdsSdkConfigContent.h"

#include "monetisation/ads/AdsSdkConfig.h"
#include "platform/objects/Resources.h"

namespace Content {

namespace {

// The local build's own value; a store build replaces this asset.
constexpr const char* kSettings = R"({
  "mediation": {"appKey": "0a1b2c3d"}
})";

}  // namespace

void AdsSdkConfigContent::Register() {
    platform::Resources::RegisterText(TBAds::Ads::AdsSdkConfig::RESOURCE_PATH, kSettings);
}

}  // namespace Content
