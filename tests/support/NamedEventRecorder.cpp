#include "tests/support/NamedEventRecorder.h"

#include <optional>

#include "analytics/AnalyticsHandler.h"
#include "core/facade/Brolvane.h"
#include "core/utils/json/JSON.h"

namespace testsupport {

namespace {

using TBAnalytics::Analytics::AnalyticsHandler;

std::string Text(const TBCore::Utils::JsonValue& value) {
    if (const std::string* text = value.AsString()) return *text;
    return JSON::JsonEncode(value).value_or("?");
}

}  // namespace

NamedEventRecorder::NamedEventRecorder(std::shared_ptr<TBAnalytics::Analytics::AnalyticsManager> schemas) {
    auto named = std::make_shared<AnalyticsHandler>();
    named->Initialize(std::nullopt);
    if (schemas == nullptr) schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
    TBCore::Brolvane::InitialiseAnalyticsBrolvane(named, schemas);
    AnalyticsHandler::SetEventObserver([this](const std::string& name, const TBCore::Utils::JsonTable* parameters) {
        Event event{name, {}};
        if (parameters != nullptr) {
            for (const auto& [key, value] : *parameters) event.params.push_back(key + "=" + Text(value));
        }
        m_events.push_back(std::move(event));
    });
}

NamedEventRecorder::~NamedEventRecorder() { AnalyticsHandler::SetEventObserver(nullptr); }

std::vector<std::string> NamedEventRecorder::Names() const {
    std::vector<std::string> names;
    for (const Event& event : m_events) names.push_back(event.name);
    return names;
}

std::vector<std::string> NamedEventRecorder::Lines() const {
    std::vector<std::string> lines;
    for (const Event& event : m_events) {
        std::string line = event.name;
        for (const std::string& param : event.params) line += " " + param;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testsupport
