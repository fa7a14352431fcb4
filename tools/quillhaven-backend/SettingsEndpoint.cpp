/*
 * Serves the settings document and takes in consent answers. Each Describe method hands out a
 * handler that captures this object, so the object must outlive the endpoints, and the player
 * store, held by reference, must outlive the object. A settings request runs from the file through
 * decoding and the address rewrite to the wrapped helper object. A consent upload is checked in
 * full before the store is touched.
 */
#include "tools/quillhaven-backend/SettingsEndpoint.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/json/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// The type and id are set here, after decoding, so the settings file need not carry them.
JsonTable WithDocument(JsonTable document) {
    document.Set("object_type", "game");
    document.Set("object_id", "settings");
    return CompleteResources(JsonTable{{"helper_objects", JsonTable{{"settings", std::move(document)}}}});
}

}  // namespace

SettingsEndpoint::SettingsEndpoint(PlayerStore& players, std::optional<std::filesystem::path> dataFolder)
    : m_players(players), m_dataFolder(std::move(dataFolder)) {}

Endpoint SettingsEndpoint::DescribeGamesSettings() const {
    return Endpoint{GAMES_SETTINGS, [this](const EndpointCall& call) { return GetSettings(call); }, nullptr};
}

Endpoint SettingsEndpoint::DescribeGdpr() {
    return Endpoint{GDPR, [this](const EndpointCall& call) { return AcceptConsent(call); }, nullptr};
}

Answer SettingsEndpoint::GetSettings(const EndpointCall& call) const {
    if (call.method != "GET" || !call.segments.empty()) return Answer::Failure(405, "Method not allowed");
    if (!m_dataFolder) return Answer::Success(200, "OK", CompleteResources({}));
    std::ifstream in(*m_dataFolder / SETTINGS_FILE, std::ios::binary);
    // A file that cannot be opened counts as having no settings, not as an error; only one that
    // opens and fails to decode to an object answers 500.
    if (!in) return Answer::Success(200, "OK", CompleteResources({}));
    std::ostringstream text;
    text << in.rdbuf();
    bool success = false;
    JsonValue document = TBCore::Utils::JsonSerializer::JsonDecode(text.str(), success);
    if (!success || !document.IsTable()) return Answer::Failure(500, "The settings file is not a JSON object");
    PointStreamAtPeer(*document.AsTable());
    return Answer::Success(200, "OK", WithDocument(std::move(*document.AsTable())));
}

// With own address A, "/stream" becomes A + "/stream", so A should not end in a slash. A value
// without a leading slash stays as written, as does the whole document while no address is set.
void SettingsEndpoint::PointStreamAtPeer(JsonTable& document) const {
    JsonValue* group = document.Find("firehoseSettings");
    if (group == nullptr || !group->IsTable() || m_ownAddress.empty()) return;
    for (const char* key : {"apiEndPoint", "streamEndPoint"}) {
        const JsonValue* value = group->AsTable()->Find(key);
        if (value == nullptr || !value->IsString() || !value->AsString()->starts_with('/')) continue;
        group->AsTable()->Set(key, m_ownAddress + *value->AsString());
    }
}

Answer SettingsEndpoint::AcceptConsent(const EndpointCall& call) {
    if (call.method != "PUT" || call.segments.size() != 1 || call.segments.front() != "consent") {
        return Answer::Failure(405, "Method not allowed");
    }
    if (!call.caller) return Answer::Failure(401, "Player authentication required");
    const JsonValue* list = call.args.Find("consent_list");
    if (list == nullptr || !list->IsList()) return Answer::Failure(400, "\"consent_list\" must be a list");
    std::vector<ConsentAnswer> answers;
    // Answers are gathered first and stored only after the loop. If the second of three is
    // malformed, the upload gets 400 and the first has not been written either. An empty list
    // passes and writes nothing.
    for (const JsonValue& element : *list->AsList()) {
        std::optional<ConsentAnswer> answer = ReadUploadedAnswer(element);
        if (!answer) return Answer::Failure(400, "a consent needs its id, status and time");
        answers.push_back(std::move(*answer));
    }
    // One reading of the clock serves the whole upload, so its answers share the same receipt
    // time.
    const int64_t now = NowEpochMillis();
    for (ConsentAnswer& answer : answers) m_players.SetConsent(call.caller->id, std::move(answer), now);
    return Answer::Success(200, "OK", CompleteResources({}));
}

// A player answers only "consented" or "refused".
std::optional<ConsentAnswer> SettingsEndpoint::ReadUploadedAnswer(const JsonValue& element) {
    std::optional<ConsentAnswer> answer = ReadConsentAnswer(element);
    if (!answer) return std::nullopt;
    if (answer->status != ConsentRecord::STATUS_CONSENTED && answer->status != ConsentRecord::STATUS_REFUSED) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace backend
