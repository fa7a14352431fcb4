#include "analytics/AnalyticsManager.h"

namespace TBAnalytics::Analytics {

void AnalyticsManager::Initialize(std::optional<std::string> /*userId*/) {}

void AnalyticsManager::AddInstantEvent(std::shared_ptr<BaseSchema> schema) {
    if (schema == nullptr) return;
    LogSchema(*schema);
}

void AnalyticsManager::AddOpenEvent(std::shared_ptr<OpenSchema> schema) {
    if (schema == nullptr) return;
    const std::type_index type = typeid(*schema);
    m_openEvents.try_emplace(type, std::move(schema));
}

int AnalyticsManager::AddOpenEventWithKey(std::shared_ptr<OpenSchema> schema) {
    if (schema == nullptr) return NO_KEY;
    if (m_openEventsWithKey.contains(m_runningKey)) return NO_KEY;
    schema->MarkAsNewInstance();
    const int key = m_runningKey++;
    m_openEventsWithKey.emplace(key, std::move(schema));
    return key;
}

void AnalyticsManager::AppSuspendHasBegun(bool /*suspend*/) {
    // Record providers learn of the suspension here; none is registered.
}

void AnalyticsManager::DoOnApplicationPause(bool paused) {
    // The app-session end and start records go to the providers; with none
    // registered only the open records are closed.
    if (paused) LogAndDropOpenSchemas();
}

void AnalyticsManager::DoOnApplicationQuit() { LogAndDropOpenSchemas(); }

void AnalyticsManager::LogSchema(const BaseSchema& /*schema*/) {
    // Each record provider would write the record here; none is registered.
}

void AnalyticsManager::LogAndDropOpenSchemas() {
    auto byType = std::move(m_openEvents);
    auto byKey = std::move(m_openEventsWithKey);
    m_openEvents.clear();
    m_openEventsWithKey.clear();
    for (const auto& [type, schema] : byType) LogSchema(*schema);
    for (const auto& [key, schema] : byKey) LogSchema(*schema);
}

}  // namespace TBAnalytics::Analytics
