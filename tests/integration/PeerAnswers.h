// Reading the peer's answers in tests: the envelope's two layers, a request
// signed as the client signs it, and a player's balance at the peer.
#pragma once

#include <cstdint>
#include <string>

#include "core/utils/json/JsonSerializer.h"
#include "core/utils/json/JsonValue.h"
#include "tests/support/BackendPeer.h"

namespace integration {

struct DecodedAnswer {
    TBCore::Utils::JsonValue outer;
    // The decoded "response" text; null for the failure form.
    TBCore::Utils::JsonValue inner;

    const TBCore::Utils::JsonValue* Resources() const { return inner.Find("resources"); }
    int InnerCode() const {
        const TBCore::Utils::JsonValue* status = inner.Find("status");
        const TBCore::Utils::JsonValue* code = status == nullptr ? nullptr : status->Find("code");
        return code == nullptr ? -1 : static_cast<int>(code->ToInt64().value_or(-1));
    }
};

inline DecodedAnswer Decode(const testsupport::BackendPeer::HttpResult& result) {
    DecodedAnswer answer{TBCore::Utils::JsonSerializer::JsonDecode(result.body), {}};
    if (const TBCore::Utils::JsonValue* response = answer.outer.Find("response")) {
        answer.inner = TBCore::Utils::JsonSerializer::JsonDecode(response->AsString());
    }
    return answer;
}

inline std::string EncodeJson(TBCore::Utils::JsonTable table) {
    return TBCore::Utils::JsonSerializer::JsonEncode(TBCore::Utils::JsonValue(std::move(table))).value();
}

// Sends a request as the client does: GET with the payload as its query
// string, other methods with it as a JSON body and the player id in the
// address.
inline testsupport::BackendPeer::HttpResult SendAsClient(const testsupport::BackendPeer& peer,
                                                         const std::string& method, const std::string& path,
                                                         const TBCore::Utils::JsonTable& payload) {
    if (method == "GET") return peer.Send(method, path, {}, testsupport::BackendPeer::QueryOf(payload));
    const TBCore::Utils::JsonValue* id = payload.Find("auth_player_id");
    const std::string query = id != nullptr ? "auth_player_id=" + *id->AsString() : std::string();
    return peer.Send(method, path, EncodeJson(payload), query);
}

// The player's balance of `code` in the "bank" or "inventory" answer: 0 when
// the player holds none, INT64_MIN when the answer has no object.
inline int64_t PeerBalance(const testsupport::BackendPeer& peer, const testsupport::BackendPeer::Player& player,
                           const std::string& endpoint, const std::string& code) {
    const DecodedAnswer answer = Decode(
        SendAsClient(peer, "GET", endpoint, testsupport::BackendPeer::Payload({}, peer.BaseUrl() + endpoint, &player)));
    const TBCore::Utils::JsonValue* resources = answer.Resources();
    if (resources == nullptr) return INT64_MIN;
    for (const auto& [id, object] : *resources->Find("hits")->AsTable()) {
        const TBCore::Utils::JsonValue* balance = object.Find("balances")->Find(code);
        return balance != nullptr ? balance->ToInt64().value_or(INT64_MIN) : 0;
    }
    return INT64_MIN;
}

}  // namespace integration
