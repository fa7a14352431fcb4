/*
 * Turns each provider call into a line of text and hands it to AddLine, which keeps two lists: the
 * full history, and a recent copy stamped with real time. The reading side joins the recent lines
 * that are still fresh, but only while a process-wide switch is on. The switch affects reading
 * alone, so lines are recorded whether or not it is set.
 */
#include "analytics/AnalyticDebugProvider.h"

#include <algorithm>
#include <atomic>

#include "core/utils/json/JSON.h"
#include "platform/frame/Time.h"

namespace TBAnalytics::Analytics {

namespace {

// Shared by all instances; atomic, so setting and reading it from different threads is no data
// race.
std::atomic<bool> s_activeScreenDebug{false};

// Text is returned as it is, because encoding it would put JSON quotes round it. Anything else
// shows as its JSON, or as "?" when encoding fails.
std::string ValueText(const TBCore::Utils::JsonValue& value) {
    if (const auto* text = value.AsString()) return *text;
    return JSON::JsonEncode(value).value_or("?");
}

std::string WithParameters(std::string line, const Provider::Parameters* parameters) {
    line += ":- ";
    // Null parameters still leave the separator, so an event X without any reads "X:- ".
    if (parameters == nullptr) return line;
    bool first = true;
    for (const auto& [key, value] : *parameters) {
        if (!first) line += ", ";
        first = false;
        line += key + " = " + ValueText(value);
    }
    return line;
}

const char* PhaseText(ProgressPhase phase) {
    return phase == ProgressPhase::FIGHT_WITH_BOSS ? "FIGHT_WITH_BOSS" : "LEVEL_PROGRESS";
}

// START leaves the switch by break, so it and any value outside the enumeration share the final
// return.
const char* StateText(ProgressState state) {
    switch (state) {
        case ProgressState::COMPLETE: return "COMPLETE";
        case ProgressState::FAIL: return "FAIL";
        case ProgressState::START: break;
    }
    return "START";
}

}  // namespace

void AnalyticDebugProvider::StartSession() { AddLine("START SESSION"); }

void AnalyticDebugProvider::FlushSession() { AddLine("FLUSH SESSION"); }

void AnalyticDebugProvider::SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                                                 ProgressState progressState, int score) {
    AddLine("PROGRESSION level = " + std::to_string(levelNumber) + ", stage = " + std::to_string(stageNumber) +
            ", phase = " + PhaseText(progressPhase) + ", state = " + StateText(progressState) +
            ", score = " + std::to_string(score));
}

void AnalyticDebugProvider::LogAdEventInternal(const std::string& eventName) { AddLine("AD EVENT " + eventName); }

void AnalyticDebugProvider::LogEventInternal(const std::string& eventName, const Parameters* parameters) {
    AddLine(WithParameters(eventName, parameters));
}

void AnalyticDebugProvider::LogErrorEventInternal(const std::string& eventName, const std::string& errorDescription) {
    AddLine("ERROR " + eventName + ":- " + errorDescription);
}

void AnalyticDebugProvider::StartTimedEventInternal(const std::string& eventName, const Parameters* parameters) {
    AddLine(WithParameters("START TIMED " + eventName, parameters));
}

void AnalyticDebugProvider::StopTimedEventInternal(const std::string& eventName) {
    AddLine("STOP TIMED " + eventName);
}

void AnalyticDebugProvider::ProductPurchasedInternal(const TBCore::Utils::Decimal& price,
                                                     const std::string& currencyCode, const std::string& productCode,
                                                     const std::string& transactionID, const std::string& /*receipt*/) {
    // The receipt is left out: it is the store's proof of purchase.
    AddLine("PURCHASE " + productCode + ":- price = " + price.ToString() + ", currency = " + currencyCode +
            ", transaction = " + transactionID);
}

void AnalyticDebugProvider::EnableOnScreenDebug(bool enabled) { s_activeScreenDebug.store(enabled); }

bool AnalyticDebugProvider::IsOnScreenDebugEnabled() { return s_activeScreenDebug.load(); }

std::string AnalyticDebugProvider::GetOnScreenText() const {
    if (!IsOnScreenDebugEnabled()) return {};
    const double now = platform::Time::realtimeSinceStartupAsDouble();
    std::string text;
    for (const Stamped& entry : m_recent) {
        // Checked again here because AddLine alone removes old entries, and it may not have run
        // for a while. A line stamped 5.0 still shows at 15.0, since 10.0 is not greater than
        // VISIBLE_TIME, and is gone at 15.1.
        if (now - entry.time > VISIBLE_TIME) continue;
        if (!text.empty()) text += "\n";
        text += entry.line;
    }
    return text;
}

void AnalyticDebugProvider::AddLine(std::string line) {
    const double now = platform::Time::realtimeSinceStartupAsDouble();
    std::erase_if(m_recent, [now](const Stamped& entry) { return now - entry.time > VISIBLE_TIME; });
    // Copied here first and moved on the next line; the other order would stamp a moved-from
    // string.
    m_recent.push_back({now, line});
    m_lines.push_back(std::move(line));
}

}  // namespace TBAnalytics::Analytics
