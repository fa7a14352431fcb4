// Where the data-stream provider parks the records it cannot deliver yet: a
// save bucket holding their count and each record's JSON text under its
// index. Records stay parked until a delivery of them is answered, and the
// bucket keeps at most a given number: the oldest go first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics {

class AnalyticProviderLocalStorage {
public:
    static constexpr const char* kTypeName = "TBAnalytics.Analytics.AnalyticProviderLocalStorage";

    // A record as parked: its stored text and what it decodes to.
    struct ParkedRecord {
        std::string text;
        TBCore::Utils::JsonTable record;
    };

    void Initialise();
    // Parks the records after those already parked. Beyond maxRecords the
    // oldest parked records are dropped; answers how many were.
    size_t SaveEvents(const std::vector<TBCore::Utils::JsonTable>& records, size_t maxRecords);
    // The parked records in parking order; entries that are empty or not a
    // JSON object are skipped. Clearing forgets them all.
    std::vector<TBCore::Utils::JsonTable> GetAllEvents(bool clear);
    std::vector<TBCore::Utils::JsonTable> GetAllEventsFromStorage(bool clear);
    std::vector<ParkedRecord> GetParkedRecords() const;
    // Forgets one parked copy of each text; the rest keep their order.
    void RemoveEvents(const std::vector<std::string>& texts);
    int GetCount() const { return m_numPages; }

private:
    std::vector<std::string> ReadTexts() const;
    void Rewrite(const std::vector<std::string>& texts);
    void SetCount(int count);

    int m_numPages = 0;
};

}  // namespace TBAnalytics::Analytics
