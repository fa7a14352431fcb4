// One pending back-end request in the queue, with the callbacks of every
// caller waiting for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "platform/frame/Routine.h"
#include "server/server/Request.h"

namespace TBServer::Server {

class ResponseObjectHandler;

enum class QueueStatus : int32_t {
    NEW_REQUEST = 0,
    IN_PROGRESS = 1,
    CANCELED = 2,
    TIMEOUT = 3,
    ERROR = 4,
    REPEAT = 5,
    FINISHED = 6,
    REFRESH = 7,
};

// The error table: "code" (32-bit integer), "status" (text, may be absent),
// and "resources" for failures the back end reported.
using ErrorCallback = std::function<void(const TBCore::Utils::JsonTable&)>;
using ResponseCallback = std::function<void(std::shared_ptr<ResponseObjectHandler>)>;

// One caller's callbacks; any may be empty.
struct QueueCallbacks {
    ResponseCallback finished;
    ErrorCallback error;
    // Handed a stale cached answer at once, while the request still goes out.
    ResponseCallback cache;
    std::string group;
};

class QueueItem {
public:
    // Epoch milliseconds of the item's making.
    int64_t creationTimeStamp = 0;
    QueueStatus status = QueueStatus::NEW_REQUEST;
    // The URL prefix; while a send is prepared, the full address of that send.
    std::string uri;
    std::shared_ptr<Request> request;
    // Seconds of real time; not positive: none.
    float responseTimeout = -1.0f;
    // Milliseconds; a cached answer younger than this is fresh.
    int64_t cacheTimeout = 0;
    // The creator's first, then those of callers who joined.
    std::vector<QueueCallbacks> callbacks;
    std::string cacheKey;
    // Every retry, forced or not.
    int32_t numRetries = 0;
    // The back end answered a send of this item with a readable envelope or
    // a success status; the cache file does not save such an item for
    // sending again. A lost connection or another server's page is no answer.
    bool answered = false;
    // The response time-out routine of the current send, when one runs.
    platform::RoutineHandle timeoutRoutine;

    // Sendable: sent on the next send pass.
    static bool IsSendable(QueueStatus status);
    // Active: a new identical request joins the item.
    static bool IsActive(QueueStatus status);
};

}  // namespace TBServer::Server
