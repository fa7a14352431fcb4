// The typed-schema hub: closed schemas are logged at once; open schemas are
// kept, one per type or one per key, until they are closed or the app pauses
// or quits. No record provider is registered yet, so logged records go
// nowhere; the open records are kept as they will be.
#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class AnalyticsManager {
public:
    static constexpr int NO_KEY = -1;

    // The id is not used: records carry the player through their providers.
    void Initialize(std::optional<std::string> userId);

    void AddInstantEvent(std::shared_ptr<BaseSchema> schema);
    // Kept under its runtime type, unless one of that type is open already:
    // then the new one is dropped.
    void AddOpenEvent(std::shared_ptr<OpenSchema> schema);
    // Kept under the running key, which is answered and then advances; NO_KEY
    // and nothing kept when that key is taken.
    int AddOpenEventWithKey(std::shared_ptr<OpenSchema> schema);

    template <std::derived_from<OpenSchema> T>
        requires std::default_initializable<T>
    std::shared_ptr<T> GetOpenOrJoinEvent();
    template <std::derived_from<OpenSchema> T>
        requires std::default_initializable<T>
    std::shared_ptr<T> GetOpenOrJoinEventWithKey(int key);
    template <std::derived_from<OpenSchema> T>
    void CloseOpenEvent();
    template <std::derived_from<OpenSchema> T>
    void CloseOpenEventWithKey(int key);

    void AppSuspendHasBegun(bool suspend);
    void DoOnApplicationPause(bool paused);
    void DoOnApplicationQuit();

private:
    void LogSchema(const BaseSchema& schema);
    void LogAndDropOpenSchemas();

    std::map<std::type_index, std::shared_ptr<OpenSchema>> m_openEvents;
    std::map<int, std::shared_ptr<OpenSchema>> m_openEventsWithKey;
    int m_runningKey = 0;
};

template <std::derived_from<OpenSchema> T>
    requires std::default_initializable<T>
std::shared_ptr<T> AnalyticsManager::GetOpenOrJoinEvent() {
    auto found = m_openEvents.find(typeid(T));
    if (found != m_openEvents.end()) return std::static_pointer_cast<T>(found->second);
    auto schema = std::make_shared<T>();
    m_openEvents.emplace(typeid(T), schema);
    return schema;
}

template <std::derived_from<OpenSchema> T>
    requires std::default_initializable<T>
std::shared_ptr<T> AnalyticsManager::GetOpenOrJoinEventWithKey(int key) {
    auto found = m_openEventsWithKey.find(key);
    if (found != m_openEventsWithKey.end()) {
        if (auto schema = std::dynamic_pointer_cast<T>(found->second)) return schema;
        // The key holds a record of another type; it stays open untouched and
        // the caller gets a record of its own that is not kept.
        return std::make_shared<T>();
    }
    auto schema = std::make_shared<T>();
    m_openEventsWithKey.emplace(key, schema);
    return schema;
}

template <std::derived_from<OpenSchema> T>
void AnalyticsManager::CloseOpenEvent() {
    auto found = m_openEvents.find(typeid(T));
    if (found == m_openEvents.end()) return;
    const std::shared_ptr<OpenSchema> schema = std::move(found->second);
    m_openEvents.erase(found);
    LogSchema(*schema);
}

template <std::derived_from<OpenSchema> T>
void AnalyticsManager::CloseOpenEventWithKey(int key) {
    auto found = m_openEventsWithKey.find(key);
    if (found == m_openEventsWithKey.end() || dynamic_cast<T*>(found->second.get()) == nullptr) return;
    const std::shared_ptr<OpenSchema> schema = std::move(found->second);
    m_openEventsWithKey.erase(found);
    LogSchema(*schema);
}

}  // namespace TBAnalytics::Analytics
