// Reads the payload every client request carries (the query string of a GET,
// the JSON body otherwise) and checks who sent it: a request naming a player
// must carry "request_data_hash", the Base64 HMAC-SHA256 of its
// "request_data" text under that player's creation key.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"
#include "tools/quillhaven-backend/Answer.h"
#include "tools/quillhaven-backend/PlayerStore.h"

namespace backend {

struct RawRequest {
    std::string method;
    // Decoded query parameters; a repeated name keeps its first value.
    std::map<std::string, std::string> query;
    std::string body;
};

struct ReadPayload {
    TBCore::Utils::JsonTable payload;
    // "args" of the decoded "request_data".
    TBCore::Utils::JsonTable args;
    // The verified sender; none for an anonymous request.
    std::optional<Player> caller;
    // Set when the request is refused; the other fields are then unset.
    std::optional<Answer> refusal;
    // The refusal concerns the identity or signature (rather than the form).
    bool refusedIdentity = false;
};

ReadPayload ReadSignedPayload(const RawRequest& request, const PlayerStore& players, bool anonymousAllowed);

}  // namespace backend
