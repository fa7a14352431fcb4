// Named events for every analytics provider and typed records for the data
// stream. Named events are dropped while the named-event hub is absent.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/schemas/BaseSchema.h"
#include "core/facade/Brolvane.h"
#include "core/utils/json/JsonValue.h"

namespace TBCore {

class Brolvane::AnalyticsAccess {
public:
    using AnalyticsHandler = TBAnalytics::Analytics::AnalyticsHandler;
    using AnalyticsManager = TBAnalytics::Analytics::AnalyticsManager;
    using ClosedSchema = TBAnalytics::Analytics::ClosedSchema;
    using OpenSchema = TBAnalytics::Analytics::OpenSchema;

    AnalyticsAccess(std::shared_ptr<AnalyticsHandler> analyticsHandler,
                    std::shared_ptr<AnalyticsManager> analyticsManager);

    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, const std::string& paramName, Utils::JsonValue paramVal);
    void SendEvent(const std::string& eventName, const std::vector<AnalyticsHandler::Param>& moreParams);
    void SendProgressionEvent(int levelNumber, int stageNumber, AnalyticsHandler::ProgressPhase progressPhase,
                              AnalyticsHandler::ProgressState progressState, int score);
    void SetPlayerID(const std::string& playerID);

    // Sent at once.
    void AddEvent(std::shared_ptr<ClosedSchema> baseSchema);
    // Kept open until closed, or until the app pauses or quits.
    void AddEvent(std::shared_ptr<OpenSchema> openSchema);
    // The key the record is kept under, or -1 when none was free.
    int AddEventWithKey(std::shared_ptr<OpenSchema> baseSchema);

    // The open record of type T, opened when none is. None only while the
    // typed-schema hub is absent.
    template <std::derived_from<OpenSchema> T>
        requires std::default_initializable<T>
    std::shared_ptr<T> GetOrJoinEvent();
    template <std::derived_from<OpenSchema> T>
        requires std::default_initializable<T>
    std::shared_ptr<T> GetOrJoinEventWithKey(int key);
    template <std::derived_from<OpenSchema> T>
    void CloseEvent();
    template <std::derived_from<OpenSchema> T>
    void CloseEventWithKey(int key);

private:
    std::shared_ptr<AnalyticsHandler> m_analyticsHandler;
    std::shared_ptr<AnalyticsManager> m_analyticsManager;
};

template <std::derived_from<Brolvane::AnalyticsAccess::OpenSchema> T>
    requires std::default_initializable<T>
std::shared_ptr<T> Brolvane::AnalyticsAccess::GetOrJoinEvent() {
    if (m_analyticsManager == nullptr) return nullptr;
    return m_analyticsManager->GetOpenOrJoinEvent<T>();
}

template <std::derived_from<Brolvane::AnalyticsAccess::OpenSchema> T>
    requires std::default_initializable<T>
std::shared_ptr<T> Brolvane::AnalyticsAccess::GetOrJoinEventWithKey(int key) {
    if (m_analyticsManager == nullptr) return nullptr;
    return m_analyticsManager->GetOpenOrJoinEventWithKey<T>(key);
}

template <std::derived_from<Brolvane::AnalyticsAccess::OpenSchema> T>
void Brolvane::AnalyticsAccess::CloseEvent() {
    if (m_analyticsManager == nullptr) return;
    m_analyticsManager->CloseOpenEvent<T>();
}

template <std::derived_from<Brolvane::AnalyticsAccess::OpenSchema> T>
void Brolvane::AnalyticsAccess::CloseEventWithKey(int key) {
    if (m_analyticsManager == nullptr) return;
    m_analyticsManager->CloseOpenEventWithKey<T>(key);
}

}  // namespace TBCore
