/*
 * Reads the vendor settings from a JSON resource and picks out single values by group and key.
 * Each public getter loads and decodes the resource afresh, then reads through helpers that accept
 * a missing group, a missing key or a value of the wrong type. Nothing is cached, so callers
 * should keep the result.
 */
#include "analytics/AnalyticsSdkConfig.h"

#include <optional>

#include "core/utils/json/JSON.h"
#include "platform/objects/Resources.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonValue;

namespace {

// A missing asset, unreadable text and failed decoding all end in the same default value, so
// callers need no error path.
JsonValue ReadConfig() {
    if (!platform::Resources::HasAsset(AnalyticsSdkConfig::RESOURCE_PATH)) return {};
    const std::optional<std::string> text = platform::Resources::LoadText(AnalyticsSdkConfig::RESOURCE_PATH);
    if (!text) return {};
    bool success = false;
    JsonValue config = JSON::JsonDecode(*text, success);
    return success ? config : JsonValue();
}

// Only JSON strings count: an appId written as the number 123 reads as empty text, not as "123".
std::string Text(const JsonValue* group, const char* key) {
    const JsonValue* value = group != nullptr ? group->Find(key) : nullptr;
    return value != nullptr && value->IsString() ? value->AsString()->str() : std::string();
}

// Leaves the target alone unless a real JSON boolean is found, which is how the settings' own
// defaults survive. The text "true" changes nothing.
void ReadSwitch(const JsonValue* group, const char* key, bool& into) {
    const JsonValue* value = group != nullptr ? group->Find(key) : nullptr;
    if (value != nullptr && value->IsBool()) into = *value->AsBool();
}

}  // namespace

std::string AnalyticsSdkConfig::GetAttributionApiKey() {
    const JsonValue config = ReadConfig();
    return Text(config.Find("attribution"), "apiKey");
}

platform::vendor::SocialNetworkSettings AnalyticsSdkConfig::GetSocialNetworkSettings() {
    const JsonValue config = ReadConfig();
    // This pointer looks into the decoded document, so config must outlive every read through
    // group.
    const JsonValue* group = config.Find("socialNetwork");
    platform::vendor::SocialNetworkSettings settings;
    settings.appId = Text(group, "appId");
    settings.clientToken = Text(group, "clientToken");
    ReadSwitch(group, "cookie", settings.cookie);
    ReadSwitch(group, "logging", settings.logging);
    ReadSwitch(group, "status", settings.status);
    ReadSwitch(group, "xfbml", settings.xfbml);
    ReadSwitch(group, "frictionlessRequests", settings.frictionlessRequests);
    return settings;
}

}  // namespace TBAnalytics::Analytics
