/*
 * Gives each record its common members and refreshes the changing ones whenever it is read.
 * Construction stamps the creation time, session, player and device; every getter first runs the
 * virtual ApplySpecialParams, which sets the event type, player and submission time. Open records
 * also add a joint key held in a static member.
 */
#include "analytics/schemas/BaseSchema.h"

#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"
#include "core/utils/json/JsonSerializer.h"
#include "core/utils/time/TimeUtils.h"
#include "core/utils/device/VendorID.h"
#include "platform/device/EngineAnalytics.h"
#include "platform/frame/Guid.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBCore::Utils::TimeUtils;
namespace Params = AnalyticParameterTypes;

namespace {

// Turns a missing value into JSON null, so the member stays in the record instead of being left
// out.
template <typename T>
JsonValue OrNull(std::optional<T> value) {
    if (!value) return JsonValue();
    return JsonValue(std::move(*value));
}

// As the back end stores it: none before the player exists, or while the
// back-end client is absent.
std::optional<std::string> CurrentPlayerId() {
    const TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    if (server == nullptr) return std::nullopt;
    return server->GetPlayerID();
}

}  // namespace

BaseSchema::BaseSchema(std::string eventName) : m_eventName(std::move(eventName)) {
    SetDictValue<Params::EventInfoCreated>(TimeUtils::GetEpochTimeMills());
    SetDictValue<Params::EventInfoTimezoneOffset>(TimeUtils::GetUTCOffsetHours());
    SetDictValue<Params::AppSessionID>(platform::EngineAnalytics::GetSessionId());
    SetDictValue<Params::GameInfoID>(GAME_INFO_ID);
    SetDictValue<Params::GamePlayerID>(OrNull(CurrentPlayerId()));
    SetDictValue<Params::GameVendorID>(TBCore::Utils::VendorID::get());
}

void BaseSchema::ApplySpecialParams() {
    SetDictValue<Params::EventInfoType>(m_eventName);
    // Read again because the player may have been created since construction: a record begun with
    // a null player id then goes out with the real one.
    SetDictValue<Params::GamePlayerID>(OrNull(CurrentPlayerId()));
    SetDictValue<Params::EventInfoSubmitted>(TimeUtils::GetEpochTimeMills());
}

// Hands out the record's own table, so a later getter call changes what the caller sees through
// this reference.
const JsonTable& BaseSchema::GetDataDictionary() {
    ApplySpecialParams();
    return m_dataDict;
}

// Returns a copy, which keeps its submission time when the record is read again.
JsonTable BaseSchema::GetDataHastable() {
    ApplySpecialParams();
    return m_dataDict;
}

std::string BaseSchema::GetDataDictionaryAsJson() {
    ApplySpecialParams();
    // A failed encoding gives an empty text, which callers must tell apart from a record.
    return TBCore::Utils::JsonSerializer::JsonEncode(JsonValue(m_dataDict)).value_or(std::string());
}

// The key is shared, so open records read after this call carry the new one, even those built
// before it.
void OpenSchema::SetAsNewInstance() { s_jointKey = platform::Guid::NewGuid(); }

void OpenSchema::ApplySpecialParams() {
    // The base step must be called explicitly, or open records would lose their type and
    // submission time.
    BaseSchema::ApplySpecialParams();
    SetDictValue<Params::EventJointID>(OrNull(s_jointKey));
}

}  // namespace TBAnalytics::Analytics
