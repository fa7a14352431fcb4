#include "analytics/AnalyticsHandler.h"

#include <algorithm>

#include "platform/frame/Log.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {
AnalyticsHandler::EventObserver s_eventObserver;
}  // namespace

void AnalyticsHandler::SetEventObserver(EventObserver observer) { s_eventObserver = std::move(observer); }

void AnalyticsHandler::Initialize(std::optional<std::string> userId) {
    m_userId = std::move(userId);
    m_initialised = true;
}

void AnalyticsHandler::SendEvent(const std::string& eventName) { LogEvent(eventName, nullptr); }

void AnalyticsHandler::SendEvent(const std::string& eventName, const std::string& paramName, JsonValue paramVal) {
    SendEvent(eventName, std::vector<Param>{Param(paramName, std::move(paramVal))});
}

void AnalyticsHandler::SendEvent(const std::string& eventName, const std::vector<Param>& moreParams) {
    const std::optional<JsonTable> parameters = BuildParameterTable(eventName, moreParams);
    if (!parameters) return;
    LogEvent(eventName, &*parameters);
}

void AnalyticsHandler::SendProgressionEvent(int /*levelNumber*/, int /*stageNumber*/, ProgressPhase /*progressPhase*/,
                                            ProgressState /*progressState*/, int /*score*/) {
    // Progression reports go to the providers only; none is registered.
}

void AnalyticsHandler::SetUserId(const std::string& userId) { m_userId = userId; }

void AnalyticsHandler::DoOnApplicationPause(bool /*paused*/) {
    // Providers flush their sessions here; none is registered.
}

void AnalyticsHandler::DoOnApplicationQuit() {
    // Providers flush their sessions here; none is registered.
}

std::optional<JsonTable> AnalyticsHandler::BuildParameterTable(const std::string& eventName,
                                                               const std::vector<Param>& params) {
    JsonTable table;
    for (const Param& param : params) {
        if (table.Contains(param.name)) {
            platform::Log::Error("Analytic event " + eventName + " with Param array contained errors. " +
                                 "An item with the same key has already been added. Key: " + param.name);
            return std::nullopt;
        }
        table.Set(param.name, CleanValue(param.value));
    }
    return table;
}

// Parameter texts never carry '/', '-' or ' ': each becomes '_'.
JsonValue AnalyticsHandler::CleanValue(JsonValue value) {
    if (std::string* text = value.AsString()) {
        std::replace_if(text->begin(), text->end(), [](char c) { return c == '/' || c == '-' || c == ' '; }, '_');
    }
    return value;
}

void AnalyticsHandler::LogEvent(const std::string& eventName, const JsonTable* parameters) {
    // Nothing is logged before Initialize; after it, each provider would get
    // the event here. None is registered.
    if (m_initialised && s_eventObserver) s_eventObserver(eventName, parameters);
}

}  // namespace TBAnalytics::Analytics
