/*
 * Serves player records by joining a store of players to the request's authenticated caller.
 * Handle routes by method and path, and lets only creation through before it requires a caller, so
 * Get and Update can dereference the caller unchecked. Successful answers go through
 * PlayerResources, which pairs the record with the consent record.
 */
#include "tools/quillhaven-backend/UsersEndpoint.h"

#include <array>
#include <string_view>
#include <utility>

namespace backend {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// The record fields a player may change, as texts.
constexpr std::array<std::string_view, 6> UPDATABLE_FIELDS = {
    "country", "push_notification_token", "advertising_id", "vendor_id", "adjust_id", "facebook_business_token",
};

// A value of another type counts as missing: a numeric "locale" gives the fallback, not an error.
std::string TextOr(const JsonTable& table, std::string_view key, std::string fallback) {
    const JsonValue* value = table.Find(key);
    return value != nullptr && value->IsString() ? value->AsString()->str() : fallback;
}

JsonTable NewRecord(const JsonTable& payload, int64_t now) {
    return JsonTable{
        {"object_id", ""},
        {"object_type", "player"},
        {"created_on", now},
        {"updated_on", now},
        {"deleted_on", int64_t{0}},
        {"country", ""},
        {"push_notification_token", ""},
        {"status", "active"},
        {"last_active", now},
        {"player_type", "regular_player"},
        {"acquisition", JsonList{}},
        {"record_analytics", true},
        {"advertising_id", ""},
        {"vendor_id", TextOr(payload, "vendor_id", "")},
        {"pristine_player", true},
        {"locale", TextOr(payload, "locale", "")},
    };
}

// The player's record as the hit, its consent record as the helper object.
JsonTable PlayerResources(const Player& player, JsonTable record) {
    // The record comes apart from the player so that Update can answer the changed record while
    // the caller still holds the old one.
    JsonTable resources = HitsResources(JsonList{std::move(record)});
    resources.Set("helper_objects",
                  JsonTable{{ConsentRecord::ObjectIdFor(player.id), player.consents.ToObject(player.id)}});
    return resources;
}

}  // namespace

Endpoint UsersEndpoint::Describe() {
    // The handler captures this, so the UsersEndpoint must outlive the returned Endpoint.
    return Endpoint{
        NAME,
        [this](const EndpointCall& call) { return Handle(call); },
        [](const std::string& method, const std::vector<std::string>& segments) {
            // Must match the first test in Handle, the one route that runs without a caller.
            return method == "POST" && segments.empty();
        },
    };
}

Answer UsersEndpoint::Handle(const EndpointCall& call) {
    if (call.method == "POST" && call.segments.empty()) return Create(call);
    if (!call.caller) return Answer::Failure(401, "Player authentication required");
    // The path length is tested before the method, so any signed call to "users/ID/x" gets 404,
    // while a signed POST to "users/ID" falls through to 405.
    if (call.segments.size() > 1) return Answer::Failure(404, "Unknown action");
    if (call.method == "GET") return Get(call);
    if (call.method == "PUT" && call.segments.size() == 1) return Update(call);
    return Answer::Failure(405, "Method not allowed");
}

Answer UsersEndpoint::Create(const EndpointCall& call) {
    const int64_t now = NowEpochMillis();
    // One clock reading serves both records, so the player's creation time and the consent
    // record's time agree.
    const Player player = m_players.Create(NewRecord(call.payload, now), ConsentRecord(now));
    JsonTable resources = PlayerResources(player, player.record);
    resources.Set("creation_key", player.creationKey);
    return Answer::Success(201, "Created", std::move(resources));
}

Answer UsersEndpoint::Get(const EndpointCall& call) {
    // GET "users" alone answers the caller too.
    if (!call.segments.empty() && call.segments[0] != call.caller->id) {
        return Answer::Failure(403, "A player reads only its own record");
    }
    return Answer::Success(200, "OK", PlayerResources(*call.caller, call.caller->record));
}

Answer UsersEndpoint::Update(const EndpointCall& call) {
    if (call.segments[0] != call.caller->id) return Answer::Failure(403, "A player changes only its own record");
    JsonTable record = call.caller->record;
    for (std::string_view field : UPDATABLE_FIELDS) {
        const JsonValue* value = call.args.Find(field);
        // Absent or non-text fields keep their old value without failing the call: {"country": 5,
        // "vendor_id": "a"} changes only vendor_id. An empty text does overwrite.
        if (value != nullptr && value->IsString()) record.Set(std::string(field), *value);
    }
    // Moves even when no field was changed.
    record.Set("updated_on", NowEpochMillis());
    if (!m_players.Replace(call.caller->id, record)) return Answer::Failure(404, "Unknown player");
    // Set once the store has accepted the record, so the answer carries the caller's id whatever
    // the copied record held.
    record.Set("object_id", call.caller->id);
    return Answer::Success(203, "Updated", PlayerResources(*call.caller, std::move(record)));
}

}  // namespace backend
