// The typed-schema hub: hands every finished record to its providers, keeps
// open records (one per class, or one per key) until they are closed or the
// app pauses or quits, and writes the app-session start and end records.
// Lives for the process; main thread only.
#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "analytics/BaseProvider.h"
#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

template <typename T>
concept OpenSchemaClass = std::derived_from<T, OpenSchema>;

template <typename T>
concept JoinableSchemaClass = OpenSchemaClass<T> && std::default_initializable<T>;

class AnalyticsManager {
public:
    static constexpr const char* kTypeName = "TBAnalytics.Analytics.AnalyticsManager";

    static constexpr const char* PREF_RECORDANALYTICS = "prefs_recordAnalytics";
    // What a keyed open answers when the running key is taken.
    static constexpr int NO_KEY = -1;

    // Registers the data-stream provider when the settings document enables
    // it. The id is not used: records carry the player id themselves.
    void Initialize(std::optional<std::string> userId);
    void RegisterProvider(std::unique_ptr<BaseProvider> provider);

    // Both send the record to every provider, in registration order.
    void AddInstantEvent(const std::shared_ptr<BaseSchema>& schema);
    void LogEvent(const std::shared_ptr<BaseSchema>& schema);

    // Kept under its run-time class, unless one of that class is open: then
    // the new one is dropped and the open one stays. Either way the joint
    // key is renewed.
    void AddOpenEvent(std::shared_ptr<OpenSchema> schema);
    // Kept under the running key, which is answered and then advances;
    // NO_KEY and nothing kept when that key is already taken.
    int AddOpenEventWithKey(std::shared_ptr<OpenSchema> schema);

    template <OpenSchemaClass T>
    std::shared_ptr<T> GetOpenEvent() const;
    // None when the key holds nothing or a record of another class.
    template <OpenSchemaClass T>
    std::shared_ptr<T> GetOpenEventWithKey(int key) const;
    // The open record, or a new one kept open; the joint key stays.
    template <JoinableSchemaClass T>
    std::shared_ptr<T> GetOpenOrJoinEvent();
    // A record of another class under the key is replaced (and not sent).
    template <JoinableSchemaClass T>
    std::shared_ptr<T> GetOpenOrJoinEventWithKey(int key);
    // Sends and forgets the open record; nothing when there is none.
    template <OpenSchemaClass T>
    void CloseOpenEvent();
    template <OpenSchemaClass T>
    void CloseOpenEventWithKey(int key);
    // Sends and forgets every open record: those kept by class first, in the
    // order they were opened, then those kept by key, in key order.
    void CloseAnyOpenEvents();

    void FlushSession();
    void DoOnApplicationQuit();
    void AppSuspendHasBegun(bool suspend);
    // Pausing ends the session and sends and flushes everything held;
    // resuming starts a new session.
    void DoOnApplicationPause(bool paused);
    void SessionStartEvent();
    void SessionEndEvent();

private:
    using ClassSchemas = std::vector<std::pair<std::type_index, std::shared_ptr<OpenSchema>>>;

    static bool IsDataStreamEnabled();
    ClassSchemas::const_iterator FindOpenSchema(std::type_index type) const;
    void SendToProviders(BaseSchema& schema);

    std::vector<std::unique_ptr<BaseProvider>> m_providersList;
    // Few classes are ever open at once; a list keeps their opening order.
    ClassSchemas m_openSchemas;
    std::map<int, std::shared_ptr<OpenSchema>> m_openKeySchemas;
    int m_openSchemaKeyIndex = 0;
};

template <OpenSchemaClass T>
std::shared_ptr<T> AnalyticsManager::GetOpenEvent() const {
    const auto found = FindOpenSchema(typeid(T));
    if (found == m_openSchemas.end()) return nullptr;
    // Kept under its exact run-time class, so the record is a T.
    return std::static_pointer_cast<T>(found->second);
}

template <OpenSchemaClass T>
std::shared_ptr<T> AnalyticsManager::GetOpenEventWithKey(int key) const {
    const auto found = m_openKeySchemas.find(key);
    if (found == m_openKeySchemas.end()) return nullptr;
    return std::dynamic_pointer_cast<T>(found->second);
}

template <JoinableSchemaClass T>
std::shared_ptr<T> AnalyticsManager::GetOpenOrJoinEvent() {
    if (std::shared_ptr<T> open = GetOpenEvent<T>()) return open;
    auto schema = std::make_shared<T>();
    m_openSchemas.emplace_back(typeid(T), schema);
    return schema;
}

template <JoinableSchemaClass T>
std::shared_ptr<T> AnalyticsManager::GetOpenOrJoinEventWithKey(int key) {
    if (std::shared_ptr<T> open = GetOpenEventWithKey<T>(key)) return open;
    auto schema = std::make_shared<T>();
    m_openKeySchemas.insert_or_assign(key, schema);
    return schema;
}

template <OpenSchemaClass T>
void AnalyticsManager::CloseOpenEvent() {
    const auto found = FindOpenSchema(typeid(T));
    if (found == m_openSchemas.end()) return;
    // Forgotten before it is sent, so a provider that opens a record of the
    // same class while sending keeps it open.
    const std::shared_ptr<OpenSchema> schema = found->second;
    m_openSchemas.erase(found);
    SendToProviders(*schema);
}

template <OpenSchemaClass T>
void AnalyticsManager::CloseOpenEventWithKey(int key) {
    if (GetOpenEventWithKey<T>(key) == nullptr) return;
    const std::shared_ptr<OpenSchema> schema = std::move(m_openKeySchemas.at(key));
    m_openKeySchemas.erase(key);
    SendToProviders(*schema);
}

}  // namespace TBAnalytics::Analytics
