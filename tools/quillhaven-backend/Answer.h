// One answer of the peer, in the two shapes the client reads: the normal
// envelope {"response": JSON text of {"status", "resources", "time"}} and the
// failure form {"message", "status"}.
#pragma once

#include <cstdint>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace backend {

struct Answer {
    int httpStatus = 200;
    bool failureForm = false;
    // The inner status of the envelope; for the failure form, its message.
    int code = 200;
    std::string message = "OK";
    TBCore::Utils::JsonTable resources;

    static Answer Success(int code, std::string message, TBCore::Utils::JsonTable resources);
    // The failure form, sent with the same HTTP status as its "status".
    static Answer Failure(int status, std::string message);

    // The HTTP body; `nowMillis` is the peer's clock for the envelope's "time".
    std::string Body(int64_t nowMillis) const;
};

// Resources holding these objects as hits under their "object_id", in order,
// with the other standard keys empty.
TBCore::Utils::JsonTable HitsResources(const TBCore::Utils::JsonList& objects);

// Adds whichever standard key is missing: "hits", "order" (the hit ids in
// table order), "helper_objects", "creation_key" (null) and "extra_data".
TBCore::Utils::JsonTable CompleteResources(TBCore::Utils::JsonTable resources);

int64_t NowEpochMillis();

}  // namespace backend
