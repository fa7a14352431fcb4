/*
 * Reads the mediation application key from a JSON resource and hands it out only after the asset,
 * the parse, the lookup and the format check have all succeeded. Each failure gives the same empty
 * result and logs nothing.
 */
#include "monetisation/ads/AdsSdkConfig.h"

#include <algorithm>

#include "core/utils/json/JSON.h"
#include "platform/objects/Resources.h"

namespace TBAds::Ads {

using TBCore::Utils::JsonValue;

std::optional<std::string> AdsSdkConfig::GetMediationAppKey() {
    if (!platform::Resources::HasAsset(RESOURCE_PATH)) return std::nullopt;
    const std::optional<std::string> text = platform::Resources::LoadText(RESOURCE_PATH);
    if (!text) return std::nullopt;
    bool success = false;
    const JsonValue config = JSON::JsonDecode(*text, success);
    if (!success) return std::nullopt;
    const JsonValue* group = config.Find("mediation");
    const JsonValue* key = group != nullptr ? group->Find("appKey") : nullptr;
    if (key == nullptr || !key->IsString() || !IsWellFormedAppKey(*key->AsString())) return std::nullopt;
    return *key->AsString();
}

// Length and alphabet must both match: "12ab34cd" passes, while "12AB34CD" and "12ab34c" do not.
bool AdsSdkConfig::IsWellFormedAppKey(const std::string& key) {
    return key.size() == APP_KEY_LENGTH && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace TBAds::Ads
