/*
 * Turns each provider call into one line of text and passes it through Record, which either throws
 * or appends it. Events are also kept in structured form, with their parameter table, in a second
 * list.
 */
#include "tests/support/RecordingEventProvider.h"

#include <stdexcept>

#include "core/utils/json/JSON.h"

namespace testsupport {

void RecordingEventProvider::StartSession() { Record("start", "start"); }

void RecordingEventProvider::FlushSession() { Record("flush", "flush"); }

void RecordingEventProvider::SendProgressionEvent(int levelNumber, int stageNumber,
                                             TBAnalytics::Analytics::ProgressPhase progressPhase,
                                             TBAnalytics::Analytics::ProgressState progressState, int score) {
    // The two enums are written as their integer values: level 3, stage 1, phase value 0, state
    // value 2 and score 500 give "progression 3 1 0 2 500".
    Record("progression", "progression " + std::to_string(levelNumber) + " " + std::to_string(stageNumber) + " " +
                              std::to_string(static_cast<int>(progressPhase)) + " " +
                              std::to_string(static_cast<int>(progressState)) + " " + std::to_string(score));
}

void RecordingEventProvider::LogEventInternal(const std::string& eventName, const Parameters* parameters) {
    Event event{eventName, {}, std::nullopt};
    if (parameters != nullptr) event.parameters = *parameters;
    std::string line = "event " + eventName;
    if (parameters != nullptr) {
        for (const auto& [key, value] : *parameters) {
            event.params.push_back(key + "=" + Text(value));
            line += " " + event.params.back();
        }
    }
    // Record runs before the event is stored, so a refused event appears in neither list.
    Record("event", std::move(line));
    m_events.push_back(std::move(event));
}

void RecordingEventProvider::ProductPurchasedInternal(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                                 const std::string& productCode, const std::string& /*transactionID*/,
                                                 const std::string& /*receipt*/) {
    // The transaction ID and receipt are left out of the line, so tests cannot check them here.
    Record("purchase", "purchase " + productCode + " " + price.ToString() + " " + currencyCode);
}

std::string RecordingEventProvider::Text(const TBCore::Utils::JsonValue& value) {
    // Text goes in without JSON quotes, so the string "5" and the number 5 read alike. A value
    // that cannot be encoded becomes "?".
    if (const auto* text = value.AsString()) return *text;
    return JSON::JsonEncode(value).value_or("?");
}

void RecordingEventProvider::Record(const std::string& kind, std::string line) {
    // Throws before appending, so a refused call leaves no line. An unset m_throwOn equals no
    // kind, and a set one keeps refusing until it is changed.
    if (m_throwOn == kind) throw std::runtime_error(kind + " refused");
    m_calls.push_back(std::move(line));
}

}  // namespace testsupport
