#include "tools/quillhaven-backend/SettingsEndpoint.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "core/utils/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

JsonTable WithDocument(JsonTable document) {
    document.Set("object_type", "game");
    document.Set("object_id", "settings");
    return CompleteResources(JsonTable{{"helper_objects", JsonTable{{"settings", std::move(document)}}}});
}

}  // namespace

SettingsEndpoint::SettingsEndpoint(std::optional<std::filesystem::path> dataFolder)
    : m_dataFolder(std::move(dataFolder)) {}

Endpoint SettingsEndpoint::DescribeGamesSettings() const {
    return Endpoint{GAMES_SETTINGS, [this](const EndpointCall& call) { return GetSettings(call); }, nullptr};
}

Endpoint SettingsEndpoint::DescribeGdpr() { return Endpoint{GDPR, &AcceptConsent, nullptr}; }

Answer SettingsEndpoint::GetSettings(const EndpointCall& call) const {
    if (call.method != "GET" || !call.segments.empty()) return Answer::Failure(405, "Method not allowed");
    if (!m_dataFolder) return Answer::Success(200, "OK", CompleteResources({}));
    std::ifstream in(*m_dataFolder / SETTINGS_FILE, std::ios::binary);
    if (!in) return Answer::Success(200, "OK", CompleteResources({}));
    std::ostringstream text;
    text << in.rdbuf();
    bool success = false;
    JsonValue document = TBCore::Utils::JsonSerializer::JsonDecode(text.str(), success);
    if (!success || !document.IsTable()) return Answer::Failure(500, "The settings file is not a JSON object");
    return Answer::Success(200, "OK", WithDocument(std::move(*document.AsTable())));
}

Answer SettingsEndpoint::AcceptConsent(const EndpointCall& call) {
    if (call.method != "PUT" || call.segments.size() != 1 || call.segments.front() != "consent") {
        return Answer::Failure(405, "Method not allowed");
    }
    const JsonValue* list = call.args.Find("consent_list");
    if (list == nullptr || !list->IsList()) return Answer::Failure(400, "\"consent_list\" must be a list");
    for (const JsonValue& element : *list->AsList()) {
        if (!IsConsentElement(element)) return Answer::Failure(400, "a consent needs its id, status and time");
    }
    return Answer::Success(200, "OK", CompleteResources({}));
}

bool SettingsEndpoint::IsConsentElement(const JsonValue& element) {
    const JsonTable* table = element.AsTable();
    if (table == nullptr) return false;
    const JsonValue* id = table->Find("consent_id");
    const JsonValue* status = table->Find("status");
    const JsonValue* time = table->Find("device_time");
    if (id == nullptr || !id->IsString() || status == nullptr || time == nullptr) return false;
    const std::string* statusText = status->AsString();
    if (statusText == nullptr || (*statusText != "consented" && *statusText != "refused")) return false;
    return time->AsInt32() != nullptr || time->AsInt64() != nullptr;
}

}  // namespace backend
