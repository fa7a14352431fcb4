// Puts a fresh named-event hub on the facade and writes down every event it
// passes on, until destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"

namespace testsupport {

class NamedEventRecorder {
public:
    // An event as the hub passed it on: its name, then "key=value" per
    // parameter in order, a value that is not text written as JSON.
    struct Event {
        std::string name;
        std::vector<std::string> params;
    };

    // The schema hub is published beside the named-event hub; a fresh, empty
    // one when none is given.
    explicit NamedEventRecorder(std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> schemas = nullptr);
    ~NamedEventRecorder();
    NamedEventRecorder(const NamedEventRecorder&) = delete;
    NamedEventRecorder& operator=(const NamedEventRecorder&) = delete;

    const std::vector<Event>& Events() const { return m_events; }
    std::vector<std::string> Names() const;
    // "name key=value ...", one an event.
    std::vector<std::string> Lines() const;

private:
    std::vector<Event> m_events;
};

}  // namespace testsupport
