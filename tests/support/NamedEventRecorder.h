// Puts a fresh named-event hub on the facade, with a recording provider
// behind its own four, and writes down every event it passes on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "tests/support/RecordingEventProvider.h"

namespace TBAnalytics::Analytics {
class AnalyticsHandler;
}

namespace testsupport {

class NamedEventRecorder {
public:
    // An event as the hub passed it on: its name, then "key=value" per
    // parameter in order, a value that is not text written as JSON.
    using Event = RecordingEventProvider::Event;

    // The schema hub is published beside the named-event hub; a fresh, empty
    // one when none is given.
    explicit NamedEventRecorder(std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> schemas = nullptr);
    ~NamedEventRecorder();
    NamedEventRecorder(const NamedEventRecorder&) = delete;
    NamedEventRecorder& operator=(const NamedEventRecorder&) = delete;

    const std::vector<Event>& Events() const;
    // Every call the provider heard, as RecordingEventProvider::Calls
    // writes them ("progression L S PHASE STATE SCORE", "event NAME ...").
    const std::vector<std::string>& Calls() const;
    std::vector<std::string> Names() const;
    // "name key=value ...", one an event.
    std::vector<std::string> Lines() const;
    // The parameter tables of the events of this name that had one, in order.
    std::vector<TBCore::Utils::JsonTable> ParametersOf(const std::string& eventName) const;

private:
    // The facade keeps the hub too; this one keeps the provider alive here.
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> m_hub;
    RecordingEventProvider* m_provider = nullptr;
};

}  // namespace testsupport
