/*
 * Turns a raw request into its payload, decoded arguments and verified sender, or into a refusal.
 * The checks run in a fixed order: the form of the payload, then the identity and signature, and
 * last the contents of "request_data". A refusal for identity or signature is 401 with the
 * identity flag set; one for form is 400 without it. The first failing check decides the answer.
 */
#include "tools/quillhaven-backend/SignedPayload.h"

#include <openssl/crypto.h>

#include <utility>

#include "core/utils/hashes/Crypto.h"
#include "core/utils/json/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* GAME_ID = "quillhaven";

ReadPayload Refuse(int status, std::string message, bool identity) {
    ReadPayload result;
    result.refusal = Answer::Failure(status, std::move(message));
    result.refusedIdentity = identity;
    return result;
}

// Query values all become text entries, so a GET passes through the same checks as a body. For
// other methods the table is moved out of the decoded value, which is local and not used again.
std::optional<JsonTable> PayloadOf(const RawRequest& request) {
    if (request.method == "GET") {
        JsonTable payload;
        for (const auto& [key, value] : request.query) payload.Set(key, value);
        return payload;
    }
    bool success = false;
    JsonValue body = JsonSerializer::JsonDecode(request.body, success);
    JsonTable* table = body.AsTable();
    if (!success || table == nullptr) return std::nullopt;
    return std::move(*table);
}

const TBCore::Utils::JsonText* TextOf(const JsonTable& payload, std::string_view key) {
    const JsonValue* value = payload.Find(key);
    return value == nullptr ? nullptr : value->AsString();
}

// The player id of the body and of the address must agree when both exist.
std::optional<std::string> PlayerIdOf(const RawRequest& request, const JsonTable& payload, bool& conflicting) {
    const auto* inPayload = TextOf(payload, "auth_player_id");
    auto inQuery = request.query.find("auth_player_id");
    // An empty id still takes part in this comparison: "" in the payload against "p1" in the query
    // conflicts. When both are empty they agree, and the request counts as anonymous.
    conflicting = inPayload != nullptr && inQuery != request.query.end() && *inPayload != inQuery->second;
    if (inPayload != nullptr && !inPayload->empty()) return *inPayload;
    if (inQuery != request.query.end() && !inQuery->second.empty()) return inQuery->second;
    return std::nullopt;
}

// CRYPTO_memcmp takes a time that does not depend on where the bytes differ. It reads the same
// length from both sides, so the sizes must be compared first.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

ReadPayload ReadSignedPayload(const RawRequest& request, const PlayerStore& players, bool anonymousAllowed) {
    std::optional<JsonTable> payload = PayloadOf(request);
    if (!payload) return Refuse(400, "The request body is not a JSON object", false);
    const auto* gameId = TextOf(*payload, "game_id");
    if (gameId == nullptr || *gameId != GAME_ID) return Refuse(400, "Unknown game", false);
    if (TextOf(*payload, "install_id") == nullptr) return Refuse(400, "Missing install id", false);
    const auto* requestData = TextOf(*payload, "request_data");
    if (requestData == nullptr) return Refuse(400, "Missing request data", false);

    bool conflicting = false;
    std::optional<std::string> playerId = PlayerIdOf(request, *payload, conflicting);
    if (conflicting) return Refuse(401, "Conflicting player ids", true);
    std::optional<Player> caller;
    if (!playerId) {
        if (!anonymousAllowed) return Refuse(401, "Player authentication required", true);
    } else {
        caller = players.Find(*playerId);
        if (!caller) return Refuse(401, "Unknown player", true);
        const auto* hash = TextOf(*payload, "request_data_hash");
        if (hash == nullptr || hash->empty()) return Refuse(401, "Missing request signature", true);
        // The HMAC is taken over the text exactly as received. Decoding and encoding it again
        // could change spacing and break a valid signature.
        if (!SameText(*hash, TBCore::Utils::Crypto::GetHMAC(caller->creationKey, *requestData))) {
            return Refuse(401, "Invalid request signature", true);
        }
    }

    bool success = false;
    JsonValue data = JsonSerializer::JsonDecode(*requestData, success);
    const JsonValue* args = data.Find("args");
    // Missing "args" are allowed and leave the result's table empty; "args" of another type, such
    // as a list, are refused.
    if (!success || !data.IsTable() || (args != nullptr && !args->IsTable())) {
        return Refuse(400, "Malformed request data", false);
    }
    ReadPayload result;
    if (args != nullptr) result.args = *args->AsTable();
    // The pointers from TextOf point into this payload, so it may be moved only after their last
    // use.
    result.payload = std::move(*payload);
    result.caller = std::move(caller);
    return result;
}

}  // namespace backend
