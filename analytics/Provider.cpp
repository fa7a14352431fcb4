/*
 * Decides which named events reach a concrete provider. The public calls check the event name
 * against the optional allow and deny lists and, when it passes, hand the arguments unchanged to
 * the matching virtual method, whose default does nothing. A refused event is dropped silently.
 * Purchases take the same route without the check.
 */
#include "analytics/Provider.h"

#include <algorithm>

namespace TBAnalytics::Analytics {

namespace {

bool Holds(const std::optional<Provider::EventList>& list, const std::string& eventName) {
    return list.has_value() && std::find(list->begin(), list->end(), eventName) != list->end();
}

}  // namespace

// Resets both lists to none rather than to empty ones: an empty allow list that is set would
// refuse every name.
void Provider::ClearLists() {
    m_whiteList.reset();
    m_blackList.reset();
}

bool Provider::IsEventOnWhiteList(const std::string& eventName) const { return Holds(m_whiteList, eventName); }

bool Provider::IsEventOnBlackList(const std::string& eventName) const { return Holds(m_blackList, eventName); }

// Both lists must agree, and the deny list wins. With a, b allowed and b denied, a passes, b is
// denied, and c fails for not being on the allow list.
bool Provider::CanSendEvent(const std::string& eventName) const {
    const bool allowed = !m_whiteList.has_value() || IsEventOnWhiteList(eventName);
    const bool denied = m_blackList.has_value() && IsEventOnBlackList(eventName);
    return allowed && !denied;
}

void Provider::LogEvent(const std::string& eventName, const Parameters* parameters) {
    if (CanSendEvent(eventName)) LogEventInternal(eventName, parameters);
}

void Provider::LogAdEvent(const std::string& eventName) {
    if (CanSendEvent(eventName)) LogAdEventInternal(eventName);
}

void Provider::LogErrorEvent(const std::string& eventName, const std::string& errorDescription) {
    if (CanSendEvent(eventName)) LogErrorEventInternal(eventName, errorDescription);
}

void Provider::StartTimedEvent(const std::string& eventName, const Parameters* parameters) {
    if (CanSendEvent(eventName)) StartTimedEventInternal(eventName, parameters);
}

void Provider::StopTimedEvent(const std::string& eventName) {
    if (CanSendEvent(eventName)) StopTimedEventInternal(eventName);
}

void Provider::ProductPurchased(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                const std::string& productCode, const std::string& transactionID,
                                const std::string& receipt) {
    // There is no event name to check here, so the lists cannot hold back a purchase.
    ProductPurchasedInternal(price, currencyCode, productCode, transactionID, receipt);
}

}  // namespace TBAnalytics::Analytics
