// The named-event provider of the maker's own back end: each event it lets
// through becomes a small record; records go up in batches through the
// back-end client's analytics upload, or, while no player id is known (to
// this provider or to the back-end client), into a page of the local store
// that goes up later.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticLocalStorage.h"
#include "analytics/Provider.h"

namespace TBAnalytics::Analytics {

class DrelkProvider final : public Provider {
public:
    static constexpr const char* NAME = "Drelk";
    static constexpr size_t MAX_CACHE_ENTRY_COUNT = 30;
    static constexpr const char* CACHE_KEY = "DrelkAnalyticsProviderCache";

    DrelkProvider();

    void StartSession() override { FlushCache(); }
    void FlushSession() override { FlushCache(); }
    // Recorded while the record switch is on, or when the name is mandatory.
    void LogEventInternal(const std::string& eventName, const Parameters* parameters) override;
    // A player id also lets the waiting pages go up.
    void SetUserId(const std::optional<std::string>& userId) override;

    // Events recorded even with the switch off; none: no such events.
    void SetMandatoryList(std::optional<EventList> mandatoryList) { m_drelkList = std::move(mandatoryList); }
    void SetRecordAnalytics(bool log) { m_logEvents = log; }
    bool GetRecordAnalytics() const { return m_logEvents; }

    size_t GetCachedCount() const { return m_eventCache.size(); }
    AnalyticLocalStorage& GetLocalStorage() { return m_localStorage; }

private:
    bool IsEventOnDrelkMandatoryList(const std::string& eventName) const;
    void CacheEvent(const std::string& eventName, const Parameters* parameters);
    TBCore::Utils::JsonTable CreateEvent(const std::string& eventName, const Parameters* parameters);
    void FlushCache();

    AnalyticLocalStorage m_localStorage;
    std::vector<TBCore::Utils::JsonTable> m_eventCache;
    int32_t m_order = 0;
    bool m_logEvents = true;
    std::optional<EventList> m_drelkList;
};

}  // namespace TBAnalytics::Analytics
