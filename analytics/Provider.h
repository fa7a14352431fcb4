// A destination of named events. The named-event hub hands every event to
// each provider in its list; a provider forwards an event name only when its
// allow and deny lists, taken from the settings, let it through. Progression
// and purchase reports are not gated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/utils/formats/Decimal.h"
#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics {

enum class ProgressPhase { LEVEL_PROGRESS = 0, FIGHT_WITH_BOSS = 1 };
enum class ProgressState { START = 0, COMPLETE = 1, FAIL = 2 };

class Provider {
public:
    using Parameters = TBCore::Utils::JsonTable;
    using EventList = std::vector<std::string>;

    explicit Provider(std::string providerName) : m_providerName(std::move(providerName)) {}
    virtual ~Provider() = default;
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    virtual void StartSession() {}
    virtual void FlushSession() {}
    // A score of -1 means none.
    virtual void SendProgressionEvent(int /*levelNumber*/, int /*stageNumber*/, ProgressPhase /*progressPhase*/,
                                      ProgressState /*progressState*/, int /*score*/) {}
    virtual void LogAdEventInternal(const std::string& /*eventName*/) {}
    // The table is the hub's, borrowed for the call; null for an event
    // without parameters.
    virtual void LogEventInternal(const std::string& /*eventName*/, const Parameters* /*parameters*/) {}
    virtual void LogErrorEventInternal(const std::string& /*eventName*/, const std::string& /*errorDescription*/) {}
    virtual void StartTimedEventInternal(const std::string& /*eventName*/, const Parameters* /*parameters*/) {}
    virtual void StopTimedEventInternal(const std::string& /*eventName*/) {}
    virtual void ProductPurchasedInternal(const TBCore::Utils::Decimal& /*price*/,
                                          const std::string& /*currencyCode*/, const std::string& /*productCode*/,
                                          const std::string& /*transactionID*/, const std::string& /*receipt*/) {}
    // None, or empty, while the back end has not created the player.
    virtual void SetUserId(const std::optional<std::string>& userId) { m_userId = userId; }

    const std::string& GetName() const { return m_providerName; }
    const std::optional<std::string>& GetUserId() const { return m_userId; }

    void ClearLists();
    void SetWhiteList(EventList whiteList) { m_whiteList = std::move(whiteList); }
    void SetBlackList(EventList blackList) { m_blackList = std::move(blackList); }
    bool IsEventOnWhiteList(const std::string& eventName) const;
    bool IsEventOnBlackList(const std::string& eventName) const;
    // No allow list or on it, and no deny list or not on it. Names match
    // exactly, letter case included.
    bool CanSendEvent(const std::string& eventName) const;

    void LogEvent(const std::string& eventName, const Parameters* parameters);
    void LogAdEvent(const std::string& eventName);
    void LogErrorEvent(const std::string& eventName, const std::string& errorDescription);
    void StartTimedEvent(const std::string& eventName, const Parameters* parameters);
    void StopTimedEvent(const std::string& eventName);
    void ProductPurchased(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                          const std::string& productCode, const std::string& transactionID,
                          const std::string& receipt);

protected:
    bool HasUserId() const { return m_userId.has_value() && !m_userId->empty(); }

private:
    std::string m_providerName;
    std::optional<std::string> m_userId;
    // None: no list of that kind.
    std::optional<EventList> m_whiteList;
    std::optional<EventList> m_blackList;
};

}  // namespace TBAnalytics::Analytics
