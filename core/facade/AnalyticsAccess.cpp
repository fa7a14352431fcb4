/*
 * Routes analytics calls to two services that are tested separately: named events, progression and
 * the player ID go to the handler, schema records to the manager. When one of them is null its
 * calls do nothing, while the other half keeps working.
 */
#include "core/facade/AnalyticsAccess.h"

#include "core/facade/AssignIfEmpty.h"

namespace TBCore {

using FacadeDetail::AssignIfEmpty;

Brolvane::AnalyticsAccess::AnalyticsAccess(std::shared_ptr<AnalyticsHandler> analyticsHandler,
                                           std::shared_ptr<AnalyticsManager> analyticsManager) {
    // Both fields start null, so both arguments are stored, null or not; nothing sets them later.
    AssignIfEmpty(m_analyticsHandler, std::move(analyticsHandler));
    AssignIfEmpty(m_analyticsManager, std::move(analyticsManager));
}

void Brolvane::AnalyticsAccess::SendEvent(const std::string& eventName) {
    if (m_analyticsHandler == nullptr) return;
    m_analyticsHandler->SendEvent(eventName);
}

void Brolvane::AnalyticsAccess::SendEvent(const std::string& eventName, const std::string& paramName,
                                          Utils::JsonValue paramVal) {
    if (m_analyticsHandler == nullptr) return;
    m_analyticsHandler->SendEvent(eventName, paramName, std::move(paramVal));
}

void Brolvane::AnalyticsAccess::SendEvent(const std::string& eventName,
                                          const std::vector<AnalyticsHandler::Param>& moreParams) {
    if (m_analyticsHandler == nullptr) return;
    m_analyticsHandler->SendEvent(eventName, moreParams);
}

void Brolvane::AnalyticsAccess::SendProgressionEvent(int levelNumber, int stageNumber,
                                                     AnalyticsHandler::ProgressPhase progressPhase,
                                                     AnalyticsHandler::ProgressState progressState, int score) {
    if (m_analyticsHandler == nullptr) return;
    m_analyticsHandler->SendProgressionEvent(levelNumber, stageNumber, progressPhase, progressState, score);
}

void Brolvane::AnalyticsAccess::SetPlayerID(const std::string& playerID) {
    if (m_analyticsHandler == nullptr) return;
    m_analyticsHandler->SetUserId(playerID);
}

// The pointer's schema type picks the overload, so changing a record's base class from
// ClosedSchema to OpenSchema turns an instant event into one kept open, with no edit at the call.
void Brolvane::AnalyticsAccess::AddEvent(std::shared_ptr<ClosedSchema> baseSchema) {
    if (m_analyticsManager == nullptr) return;
    m_analyticsManager->AddInstantEvent(std::move(baseSchema));
}

void Brolvane::AnalyticsAccess::AddEvent(std::shared_ptr<OpenSchema> openSchema) {
    if (m_analyticsManager == nullptr) return;
    m_analyticsManager->AddOpenEvent(std::move(openSchema));
}

int Brolvane::AnalyticsAccess::AddEventWithKey(std::shared_ptr<OpenSchema> baseSchema) {
    // Without a manager the record is dropped, and NO_KEY tells the caller there is nothing to
    // join or close.
    if (m_analyticsManager == nullptr) return AnalyticsManager::NO_KEY;
    return m_analyticsManager->AddOpenEventWithKey(std::move(baseSchema));
}

}  // namespace TBCore
