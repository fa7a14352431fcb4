/*
 * Passes named events to the social network's SDK as app events. The constructor starts the SDK,
 * which reports back through a static callback, and both logging methods fetch the SDK object
 * afresh and return at once while it is not initialised. On the way, ToSdkValue turns each JSON
 * parameter into the SDK's own value type.
 */
#include "analytics/FacebookProvider.h"

#include <optional>

#include "analytics/AnalyticsSdkConfig.h"
#include "core/utils/json/JSON.h"
#include "platform/vendor/SocialNetworkSdk.h"

namespace TBAnalytics::Analytics {

using platform::vendor::SdkParameters;
using platform::vendor::SdkValue;
using platform::vendor::SocialNetworkSdk;
using TBCore::Utils::JsonKind;
using TBCore::Utils::JsonValue;

namespace {

// Plain values go as they are; a list or table goes as its JSON text.
SdkValue ToSdkValue(const JsonValue& value) {
    // The getter is chosen by the kind just read, so each dereference has a value. With no default
    // case, the compiler can warn when a new kind is not handled.
    switch (value.GetKind()) {
        case JsonKind::Null: return std::monostate{};
        case JsonKind::Bool: return *value.AsBool();
        case JsonKind::Int32: return *value.AsInt32();
        case JsonKind::Int64: return *value.AsInt64();
        case JsonKind::UInt64: return *value.AsUInt64();
        case JsonKind::Float: return *value.AsFloat();
        case JsonKind::Double: return *value.AsDouble();
        case JsonKind::String: return *value.AsString();
        case JsonKind::List:
        case JsonKind::Table: break;
    }
    // A value that cannot be encoded becomes an empty string, so its key is still sent.
    return JSON::JsonEncode(value).value_or(std::string());
}

}  // namespace

FacebookProvider::FacebookProvider() : Provider(NAME) {
    SocialNetworkSdk::Get()->Init(AnalyticsSdkConfig::GetSocialNetworkSettings(), &FacebookProvider::FBInitCallback);
}

void FacebookProvider::FBInitCallback() {
    const auto sdk = SocialNetworkSdk::Get();
    // The state is asked again here, so a callback after a failed start activates nothing.
    if (sdk->IsInitialized()) sdk->ActivateApp();
}

void FacebookProvider::LogEventInternal(const std::string& eventName, const Parameters* parameters) {
    const auto sdk = SocialNetworkSdk::Get();
    if (!sdk->IsInitialized()) return;
    if (parameters == nullptr) {
        sdk->LogAppEvent(eventName, std::nullopt, nullptr);
        return;
    }
    // The table's keys are texts already, so no two can clash.
    SdkParameters converted;
    converted.reserve(parameters->Size());
    for (const auto& [key, value] : *parameters) converted.emplace_back(key, ToSdkValue(value));
    sdk->LogAppEvent(eventName, std::nullopt, &converted);
}

void FacebookProvider::LogAdEventInternal(const std::string& eventName) {
    const auto sdk = SocialNetworkSdk::Get();
    if (sdk->IsInitialized()) sdk->LogAppEvent(eventName, std::nullopt, nullptr);
}

}  // namespace TBAnalytics::Analytics
