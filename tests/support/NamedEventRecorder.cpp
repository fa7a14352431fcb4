/*
 * Assembles a named-event hub with a recording provider added, publishes it on the facade, and
 * answers queries from what that provider stored. The provider belongs to the hub, and this class
 * reads it through a raw pointer that stays good while the hub lives.
 */
#include "tests/support/NamedEventRecorder.h"

#include <optional>

#include "analytics/AnalyticsHandler.h"
#include "core/facade/Brolvane.h"
#include "tests/support/RecordingEventProvider.h"

namespace testsupport {

NamedEventRecorder::NamedEventRecorder(std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> schemas) {
    auto named = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    named->Initialize(std::nullopt);
    auto recording = std::make_unique<RecordingEventProvider>();
    // Taken before the move below, which leaves the unique pointer empty.
    m_provider = recording.get();
    named->RegisterProvider(std::move(recording));
    if (schemas == nullptr) schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
    TBCore::Brolvane::InitialiseAnalyticsBrolvane(named, schemas);
    m_hub = std::move(named);
}

NamedEventRecorder::~NamedEventRecorder() = default;

// A reference to the provider's own list, so later events show up in it and may invalidate
// iterators.
const std::vector<NamedEventRecorder::Event>& NamedEventRecorder::Events() const { return m_provider->Events(); }

const std::vector<std::string>& NamedEventRecorder::Calls() const { return m_provider->Calls(); }

std::vector<std::string> NamedEventRecorder::Names() const {
    std::vector<std::string> names;
    for (const RecordingEventProvider::Event& event : m_provider->Events()) names.push_back(event.name);
    return names;
}

std::vector<std::string> NamedEventRecorder::Lines() const {
    std::vector<std::string> lines;
    for (const RecordingEventProvider::Event& event : m_provider->Events()) {
        std::string line = event.name;
        // An event "open" with parameters "a=1" and "b=x" gives "open a=1 b=x".
        for (const std::string& param : event.params) line += " " + param;
        lines.push_back(line);
    }
    return lines;
}

std::vector<TBCore::Utils::JsonTable> NamedEventRecorder::ParametersOf(const std::string& eventName) const {
    std::vector<TBCore::Utils::JsonTable> tables;
    for (const Event& event : m_provider->Events()) {
        // Events logged without a table are skipped, so the result can be shorter than the number
        // of events with this name.
        if (event.name == eventName && event.parameters) tables.push_back(*event.parameters);
    }
    return tables;
}

}  // namespace testsupport
