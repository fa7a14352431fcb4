// Per-endpoint fault switches set through the control endpoint: what the
// next requests to an endpoint get instead of (or on top of) their answer.
// Thread-safe.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace backend {

enum class BodyFault { Intact, Truncated, Malformed, Empty };

struct Fault {
    static constexpr int MAX_DELAY_MS = 60'000;

    // The HTTP status to answer with. Alone it sends the failure form with
    // that status; with `code` it sends the envelope under that HTTP status.
    std::optional<int> status;
    // Replaces the inner status code of the envelope.
    std::optional<int> code;
    std::optional<std::string> message;
    int delayMs = 0;
    // Sends the answer in parts, one a second, spread over this long.
    int dripMs = 0;
    BodyFault body = BodyFault::Intact;
    // Close the connection without a byte of answer.
    bool drop = false;
    // Requests it still applies to; 0 means until the next reset.
    int count = 0;
};

struct FaultRequest {
    std::string endpoint;
    Fault fault;
};

// Reads {"endpoint", "status", "code", "message", "delay_ms", "drip_ms",
// "body", "drop", "count"}; the error text names the first bad or unknown field.
struct ParsedFault {
    std::optional<FaultRequest> request;
    std::string error;
};
ParsedFault ParseFault(const TBCore::Utils::JsonValue& control);

class FaultSwitches {
public:
    // Faults of one endpoint apply in the order they were added.
    void Add(FaultRequest request);
    // The fault for this request to `endpoint`, using up one of its count.
    std::optional<Fault> Take(const std::string& endpoint);
    void Clear();

private:
    std::mutex m_mutex;
    std::map<std::string, std::deque<Fault>> m_faults;
};

// How many requests reached each endpoint, and how many of them were
// refused for their identity or signature.
class RequestCounts {
public:
    void CountRequest(const std::string& endpoint);
    void CountRefused(const std::string& endpoint);
    // {"requests": {endpoint: n}, "refused": {endpoint: n}}
    TBCore::Utils::JsonTable Snapshot() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_requests;
    std::map<std::string, int> m_refused;
};

}  // namespace backend
