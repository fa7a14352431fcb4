// The back-end provider's pages: batches of records made while the back end
// has not created the player, each kept as one numbered file in the
// persistent data folder until it can be uploaded. A page's file stays until
// its upload is safe: answered by the back end, or held in the back-end
// client's saved cache file, so a crash in between loses nothing.
#pragma once

#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics {

class AnalyticLocalStorage {
public:
    static constexpr const char* PAGE_FILE_PREFIX = "cached_analytics_";
    static constexpr const char* NUM_PAGES_KEY = "num_analytics_pages";

    AnalyticLocalStorage() = default;
    AnalyticLocalStorage(const AnalyticLocalStorage&) = delete;
    AnalyticLocalStorage& operator=(const AnalyticLocalStorage&) = delete;

    // Reads the page count and uploads the pages at every settings update.
    void Init();
    // Writes one page, replacing any file of that number, and counts it.
    void SaveEvents(const std::vector<TBCore::Utils::JsonTable>& events);
    // Uploads every page once the back-end client has a player; before that
    // the pages stay. Missing pages are skipped; empty ones and ones that
    // hold no list are deleted.
    void GotUserID();

    int GetNumPages() const { return m_numPages; }
    static std::string PagePath(int page);

private:
    int m_numPages = 0;
    TBCore::Events::Subscription m_settingsUpdated;
};

}  // namespace TBAnalytics::Analytics
