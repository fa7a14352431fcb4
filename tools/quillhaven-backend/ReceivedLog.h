// What reached the peer's endpoints, in arrival order, for tests to read on
// GET /__control/received: each entry {"method", "path", "endpoint",
// "args" (null when the request was refused), "signed" (it carried a
// request signature), "player" (the verified sender's id, or null),
// "refused"}. The oldest entries go once the log is full. Handlers run on
// the server's worker threads, so every operation locks.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "core/utils/json/JsonValue.h"

namespace backend {

class ReceivedLog {
public:
    static constexpr size_t MAX_ENTRIES = 10'000;

    void Record(TBCore::Utils::JsonTable entry);
    // {"received": [entry, ...]}
    TBCore::Utils::JsonTable Snapshot() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<TBCore::Utils::JsonTable> m_entries;
};

}  // namespace backend
