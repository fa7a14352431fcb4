/*
 * Passes schema records to the registered providers, either at once or after a spell in one of two
 * stores of open records, a list searched by run-time class and a map searched by integer key.
 * Closing a record takes it out of its store before it is sent, and SendToProviders is the one way
 * out for instant, closed and session records alike. A flush first closes what is open and then
 * flushes the providers, so records must be closed before the providers are told to flush.
 */
#include "analytics/AnalyticsManager.h"

#include <algorithm>

#include "analytics/FirehoseProvider.h"
#include "analytics/schemas/SessionSchema.h"
#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"

namespace TBAnalytics::Analytics {

// The settings are read once, here: switching the stream on later adds no provider until this runs
// again. Call it once, since each enabled call appends another provider and records would then go
// out through both.
void AnalyticsManager::Initialize(std::optional<std::string> /*userId*/) {
    if (!IsDataStreamEnabled()) return;
    RegisterProvider(std::make_unique<FirehoseProvider>());
}

void AnalyticsManager::RegisterProvider(std::unique_ptr<BaseProvider> provider) {
    if (provider == nullptr) return;
    m_providersList.push_back(std::move(provider));
}

void AnalyticsManager::AddInstantEvent(const std::shared_ptr<BaseSchema>& schema) { LogEvent(schema); }

void AnalyticsManager::LogEvent(const std::shared_ptr<BaseSchema>& schema) {
    if (schema == nullptr) return;
    SendToProviders(*schema);
}

// The class is taken from the object, not from the pointer's type, so a derived record passed as
// an OpenSchema is still found by GetOpenEvent for its own class.
void AnalyticsManager::AddOpenEvent(std::shared_ptr<OpenSchema> schema) {
    if (schema == nullptr) return;
    OpenSchema::SetAsNewInstance();
    const OpenSchema& opened = *schema;
    const std::type_index type = typeid(opened);
    if (FindOpenSchema(type) != m_openSchemas.end()) return;
    m_openSchemas.emplace_back(type, std::move(schema));
}

int AnalyticsManager::AddOpenEventWithKey(std::shared_ptr<OpenSchema> schema) {
    if (schema == nullptr) return NO_KEY;
    OpenSchema::SetAsNewInstance();
    // The running key can be taken because GetOpenOrJoinEventWithKey stores under a key its caller
    // picks. If a record was joined under 0 before the first call here, the answer is NO_KEY and
    // the index stays at 0; once key 0 is closed, the next call answers 0 and the index becomes 1.
    if (m_openKeySchemas.contains(m_openSchemaKeyIndex)) return NO_KEY;
    const int key = m_openSchemaKeyIndex++;
    m_openKeySchemas.emplace(key, std::move(schema));
    return key;
}

void AnalyticsManager::CloseAnyOpenEvents() {
    // Taken out before sending, so records a provider opens while they are
    // sent stay open instead of being lost with the rest.
    const ClassSchemas byClass = std::exchange(m_openSchemas, {});
    for (const auto& [type, schema] : byClass) SendToProviders(*schema);
    // The map is taken only after the first loop, so a keyed record that a provider opens during
    // that loop is sent here as well.
    const auto byKey = std::exchange(m_openKeySchemas, {});
    for (const auto& [key, schema] : byKey) SendToProviders(*schema);
}

void AnalyticsManager::FlushSession() {
    CloseAnyOpenEvents();
    for (size_t i = 0; i < m_providersList.size(); ++i) m_providersList[i]->FlushSession();
}

void AnalyticsManager::DoOnApplicationQuit() { FlushSession(); }

void AnalyticsManager::AppSuspendHasBegun(bool suspend) {
    for (size_t i = 0; i < m_providersList.size(); ++i) m_providersList[i]->AppSuspendHasBegun(suspend);
}

void AnalyticsManager::DoOnApplicationPause(bool paused) {
    if (!paused) {
        SessionStartEvent();
        return;
    }
    // The end record goes out ahead of the records still open, and before the flush so that the
    // flush covers it too.
    SessionEndEvent();
    FlushSession();
}

void AnalyticsManager::SessionStartEvent() {
    // The record lives only for this call and never enters the open stores, so a provider must not
    // keep a reference to it.
    SessionSchema schema(SessionSchema::State::STARTED);
    SendToProviders(schema);
}

void AnalyticsManager::SessionEndEvent() {
    SessionSchema schema(SessionSchema::State::ENDED);
    SendToProviders(schema);
}

// A missing access object, settings document or stream section reads as disabled, so asking before
// the settings exist is harmless and answers false.
bool AnalyticsManager::IsDataStreamEnabled() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    if (access == nullptr) return false;
    const auto settings = access->GetGameSettings();
    if (settings == nullptr) return false;
    return settings->firehoseSettings != nullptr && settings->firehoseSettings->enabled;
}

AnalyticsManager::ClassSchemas::const_iterator AnalyticsManager::FindOpenSchema(std::type_index type) const {
    return std::find_if(m_openSchemas.begin(), m_openSchemas.end(),
                        [type](const auto& entry) { return entry.first == type; });
}

void AnalyticsManager::SendToProviders(BaseSchema& schema) {
    // By index: a provider may register another while it is told.
    for (size_t i = 0; i < m_providersList.size(); ++i) m_providersList[i]->LogEventInternal(schema);
}

}  // namespace TBAnalytics::Analytics
