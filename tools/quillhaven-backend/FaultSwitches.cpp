/*
 * Holds the faults a test has ordered for endpoints, and counts requests. ParseFault turns a
 * control document into a FaultRequest, Add queues it under the endpoint's name, and Take hands
 * out the fault due for the next request; acting on it is left to the caller. FaultSwitches and
 * RequestCounts each have their own mutex and are cleared separately.
 */
#include "tools/quillhaven-backend/FaultSwitches.h"

#include <limits>
#include <utility>

namespace backend {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

std::optional<int> IntInRange(const JsonValue& value, int64_t min, int64_t max) {
    const std::optional<int64_t> number = value.ToInt64();
    // Both bounds are included, and callers pass bounds that fit an int, so the cast below loses
    // nothing.
    if (!number || *number < min || *number > max) return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<BodyFault> ParseBodyFault(const JsonValue& value) {
    const auto* name = value.AsString();
    if (name == nullptr) return std::nullopt;
    if (*name == "truncated") return BodyFault::Truncated;
    if (*name == "malformed") return BodyFault::Malformed;
    if (*name == "empty") return BodyFault::Empty;
    return std::nullopt;
}

// Sets one field of the fault; false when the value does not fit it.
bool ReadField(const std::string& key, const JsonValue& value, FaultRequest& request) {
    Fault& fault = request.fault;
    constexpr int64_t INT_MIN_64 = std::numeric_limits<int>::min();
    constexpr int64_t INT_MAX_64 = std::numeric_limits<int>::max();
    if (key == "endpoint") {
        if (!value.IsString() || value.AsString()->empty()) return false;
        request.endpoint = *value.AsString();
    } else if (key == "status") {
        // A status of 100 or 599 is taken, 99 or 600 is not. The field is emptied by a bad value,
        // but ParseFault then drops the whole request.
        fault.status = IntInRange(value, 100, 599);
        return fault.status.has_value();
    } else if (key == "code") {
        fault.code = IntInRange(value, INT_MIN_64, INT_MAX_64);
        return fault.code.has_value();
    } else if (key == "message") {
        if (!value.IsString()) return false;
        fault.message = *value.AsString();
    } else if (key == "delay_ms") {
        const auto delay = IntInRange(value, 0, Fault::MAX_DELAY_MS);
        if (!delay) return false;
        fault.delayMs = *delay;
    } else if (key == "drip_ms") {
        const auto drip = IntInRange(value, 0, Fault::MAX_DELAY_MS);
        if (!drip) return false;
        fault.dripMs = *drip;
    } else if (key == "body") {
        const auto body = ParseBodyFault(value);
        if (!body) return false;
        fault.body = *body;
    } else if (key == "drop") {
        if (!value.IsBool()) return false;
        fault.drop = *value.AsBool();
    } else if (key == "count") {
        // Zero is refused, because Take treats a count that is not positive as endless.
        const auto count = IntInRange(value, 1, INT_MAX_64);
        if (!count) return false;
        fault.count = *count;
    } else {
        // Unknown keys are errors, so a misspelt field is reported and not silently ignored.
        return false;
    }
    return true;
}

}  // namespace

ParsedFault ParseFault(const JsonValue& control) {
    const JsonTable* table = control.AsTable();
    if (table == nullptr) return {std::nullopt, "a fault is a JSON object"};
    FaultRequest request;
    for (const auto& [key, value] : *table) {
        if (!ReadField(key, value, request)) return {std::nullopt, "bad or unknown field \"" + key + "\""};
    }
    // Tested after the loop because the keys may come in any order; this catches a missing
    // "endpoint", while an empty one already failed in ReadField.
    if (request.endpoint.empty()) return {std::nullopt, "a fault needs an \"endpoint\""};
    return {std::move(request), {}};
}

void FaultSwitches::Add(FaultRequest request) {
    std::lock_guard lock(m_mutex);
    m_faults[request.endpoint].push_back(std::move(request.fault));
}

std::optional<Fault> FaultSwitches::Take(const std::string& endpoint) {
    std::lock_guard lock(m_mutex);
    auto found = m_faults.find(endpoint);
    // A used-up queue stays in the map, so an entry may exist and hold nothing.
    if (found == m_faults.end() || found->second.empty()) return std::nullopt;
    std::deque<Fault>& queue = found->second;
    // Copied before the count goes down, as pop_front may destroy the original.
    Fault fault = queue.front();
    // Faults are served in the order added. A count of 2 lasts for two calls, then the next fault
    // moves up. A count of zero or less is never used up, and faults behind it wait until Clear.
    if (fault.count > 0 && --queue.front().count == 0) queue.pop_front();
    return fault;
}

void FaultSwitches::Clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void RequestCounts::CountRequest(const std::string& endpoint) {
    std::lock_guard lock(m_mutex);
    ++m_requests[endpoint];
}

void RequestCounts::CountRefused(const std::string& endpoint) {
    std::lock_guard lock(m_mutex);
    ++m_refused[endpoint];
}

JsonTable RequestCounts::Snapshot() const {
    // One lock covers both maps, so the two tables show the same moment. An endpoint not counted
    // yet is absent, not 0.
    std::lock_guard lock(m_mutex);
    JsonTable requests;
    for (const auto& [endpoint, count] : m_requests) requests.Set(endpoint, count);
    JsonTable refused;
    for (const auto& [endpoint, count] : m_refused) refused.Set(endpoint, count);
    return JsonTable{{"requests", std::move(requests)}, {"refused", std::move(refused)}};
}

void RequestCounts::Clear() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_refused.clear();
}

}  // namespace backend
