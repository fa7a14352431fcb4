/*
 * Keeps one player's consent answers and turns them from and into JSON. ReadConsentAnswer checks
 * one uploaded element and gives a ConsentAnswer, Set stores it in the record, and ToObject writes
 * the whole record out. The record holds no player id and takes no lock, so the caller passes the
 * id when it wants the document and must keep threads apart.
 */
#include "tools/quillhaven-backend/ConsentRecord.h"

#include <algorithm>
#include <utility>

namespace backend {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

void ConsentRecord::Set(ConsentAnswer answer, int64_t now) {
    auto same = std::find_if(m_answers.begin(), m_answers.end(),
                             [&answer](const ConsentAnswer& kept) { return kept.consentId == answer.consentId; });
    // The last call wins, as device times are not compared: ids a, b, a leave two answers, the
    // newer a still in front of b.
    if (same != m_answers.end()) {
        *same = std::move(answer);
    } else {
        m_answers.push_back(std::move(answer));
    }
    m_updatedOn = now;
}

std::string ConsentRecord::ObjectIdFor(const std::string& playerId) { return "consents-" + playerId; }

JsonTable ConsentRecord::ToObject(const std::string& playerId) const {
    JsonList consents;
    for (const ConsentAnswer& answer : m_answers) {
        consents.emplace_back(JsonTable{
            {"consent_id", answer.consentId},
            {"status", answer.status},
            {"device_time", answer.deviceTime},
        });
    }
    return JsonTable{
        {"object_id", ObjectIdFor(playerId)},
        {"object_type", OBJECT_TYPE},
        {"created_on", m_createdOn},
        {"updated_on", m_updatedOn},
        {"deleted_on", int64_t{0}},
        {"consents", std::move(consents)},
    };
}

std::optional<ConsentAnswer> ReadConsentAnswer(const JsonValue& element) {
    const JsonTable* table = element.AsTable();
    if (table == nullptr) return std::nullopt;
    const JsonValue* id = table->Find("consent_id");
    const JsonValue* status = table->Find("status");
    const JsonValue* time = table->Find("device_time");
    // For the time only presence is checked here; a value that is neither a 32-bit nor a 64-bit
    // integer leaves deviceTime empty below.
    if (id == nullptr || !id->IsString() || status == nullptr || !status->IsString() || time == nullptr) {
        return std::nullopt;
    }
    std::optional<int64_t> deviceTime;
    if (const int32_t* small = time->AsInt32()) deviceTime = *small;
    if (const int64_t* large = time->AsInt64()) deviceTime = *large;
    if (!deviceTime) return std::nullopt;
    return ConsentAnswer{*id->AsString(), *status->AsString(), *deviceTime};
}

}  // namespace backend
