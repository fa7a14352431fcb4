// The back end's record of one player's consents, sent as a helper object of
// object type "gdpr_consent_record" with every "users" answer about the
// player: the newest answer to each consent id, in the order the ids first
// came. The consent uploads write it; the control endpoint can write any
// status into it, as the back end's own staff would ("admin_revoked").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace backend {

struct ConsentAnswer {
    std::string consentId;
    std::string status;
    // The device's epoch milliseconds of the answer.
    int64_t deviceTime = 0;
};

class ConsentRecord {
public:
    static constexpr const char* OBJECT_TYPE = "gdpr_consent_record";
    static constexpr const char* STATUS_CONSENTED = "consented";
    static constexpr const char* STATUS_REFUSED = "refused";

    explicit ConsentRecord(int64_t createdOn = 0) : m_createdOn(createdOn), m_updatedOn(createdOn) {}

    // Replaces the answer to the same consent id, else adds it last.
    void Set(ConsentAnswer answer, int64_t now);

    // The record's object id for this player.
    static std::string ObjectIdFor(const std::string& playerId);
    // The document: "object_id", "object_type", "created_on", "updated_on",
    // "deleted_on" and "consents", a list of {"consent_id", "status",
    // "device_time"}.
    TBCore::Utils::JsonTable ToObject(const std::string& playerId) const;

private:
    std::vector<ConsentAnswer> m_answers;
    int64_t m_createdOn;
    int64_t m_updatedOn;
};

// {"consent_id" text, "status" text, "device_time" integer}; none when a key
// is missing or of another kind. Any status text is read.
std::optional<ConsentAnswer> ReadConsentAnswer(const TBCore::Utils::JsonValue& element);

}  // namespace backend
