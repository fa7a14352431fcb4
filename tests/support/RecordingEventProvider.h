// A named-event provider for tests: writes down every call the hub makes on
// it, and can be told to throw from one kind of call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/Provider.h"

namespace testsupport {

class RecordingEventProvider final : public TBAnalytics::Analytics::Provider {
public:
    // An event as it arrived: its name, then "key=value" per parameter in
    // order, a value that is not text written as JSON.
    struct Event {
        std::string name;
        std::vector<std::string> params;
        // The table as it arrived; none for an event without parameters.
        std::optional<TBCore::Utils::JsonTable> parameters;
    };

    explicit RecordingEventProvider(std::string name = "Recording") : Provider(std::move(name)) {}

    void StartSession() override;
    void FlushSession() override;
    void SendProgressionEvent(int levelNumber, int stageNumber, TBAnalytics::Analytics::ProgressPhase progressPhase,
                              TBAnalytics::Analytics::ProgressState progressState, int score) override;
    void LogEventInternal(const std::string& eventName, const Parameters* parameters) override;
    void ProductPurchasedInternal(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                  const std::string& productCode, const std::string& transactionID,
                                  const std::string& receipt) override;

    // Each call named "event", "progression", "purchase", "start" or
    // "flush" then throws std::runtime_error("<name> refused").
    void ThrowOn(std::string call) { m_throwOn = std::move(call); }

    const std::vector<Event>& Events() const { return m_events; }
    // Every call in order: "start", "flush", "event NAME k=v ...",
    // "progression L S PHASE STATE SCORE", "purchase PRODUCT PRICE CURRENCY".
    const std::vector<std::string>& Calls() const { return m_calls; }

    static std::string Text(const TBCore::Utils::JsonValue& value);

private:
    void Record(const std::string& kind, std::string line);

    std::vector<Event> m_events;
    std::vector<std::string> m_calls;
    std::optional<std::string> m_throwOn;
};

}  // namespace testsupport
