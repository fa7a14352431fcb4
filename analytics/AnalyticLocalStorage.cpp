#include "analytics/AnalyticLocalStorage.h"

#include <utility>

#include "core/facade/ServerAccess.h"
#include "core/utils/json/JSON.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/requests/ServerAnalytics.h"
#include "settings/gamesettings/GameSettingsEvents.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::ServerAnalytics;

namespace {

enum class PageOutcome { Gone, Queued, Kept };

// The page's records, or none when the file should simply go.
std::optional<std::vector<JsonTable>> ReadPage(const std::string& path) {
    const std::optional<std::string> text = platform::Files::ReadAllText(path);
    if (!text || text->empty()) return std::nullopt;
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(*text, success);
    JsonList* list = success ? decoded.AsList() : nullptr;
    if (list == nullptr) return std::nullopt;
    std::vector<JsonTable> records;
    records.reserve(list->size());
    for (JsonValue& record : *list) {
        if (JsonTable* table = record.AsTable()) records.push_back(std::move(*table));
    }
    return records;
}

PageOutcome UploadPage(const std::string& path) {
    if (!platform::Files::Exists(path)) return PageOutcome::Gone;
    std::optional<std::vector<JsonTable>> records = ReadPage(path);
    if (!records) {
        platform::Files::Delete(path);
        return PageOutcome::Gone;
    }
    // The answer makes the upload safe whenever it comes; the callback
    // holds only the path, so it may outlive this store. No key: no
    // back-end client took it.
    const std::string key = ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions(std::move(*records), false),
                                                  nullptr, [path](auto&&) { platform::Files::Delete(path); });
    return key.empty() ? PageOutcome::Kept : PageOutcome::Queued;
}

}  // namespace

void AnalyticLocalStorage::Init() {
    m_numPages = platform::PlayerPrefs::GetInt(NUM_PAGES_KEY, 0);
    m_settingsUpdated =
        TBGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { GotUserID(); });
}

std::string AnalyticLocalStorage::PagePath(int page) {
    return platform::Files::PersistentDataPath() + "/" + PAGE_FILE_PREFIX + std::to_string(page);
}

void AnalyticLocalStorage::SaveEvents(const std::vector<JsonTable>& events) {
    const std::optional<std::string> text = JSON::JsonEncode(JsonValue(JsonList(events.begin(), events.end())));
    // A kill after this leaves the page whole for the next start; only a
    // power cut may take it, as it may take the count's commit.
    platform::Files::WriteAllTextInBackground(PagePath(m_numPages), text.value_or("[]"));
    ++m_numPages;
    // Saved with the page, so a crash cannot leave a page nobody counts.
    platform::PlayerPrefs::SetInt(NUM_PAGES_KEY, m_numPages);
    platform::PlayerPrefs::Save();
}

void AnalyticLocalStorage::GotUserID() {
    TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    // The back-end client refuses uploads without a player: the pages wait.
    if (server == nullptr || !server->GetHasAuthPlayer()) return;

    std::vector<std::string> queued;
    bool kept = false;
    for (int page = 0; page < m_numPages; ++page) {
        const std::string path = PagePath(page);
        switch (UploadPage(path)) {
            case PageOutcome::Gone: break;
            case PageOutcome::Queued: queued.push_back(path); break;
            case PageOutcome::Kept: kept = true; break;
        }
    }
    // Once the cache file holds the queued uploads a restart sends them
    // again, so their pages can go; otherwise they wait for the answers.
    if (!queued.empty()) {
        if (server->WriteOutCache()) {
            for (const std::string& path : queued) platform::Files::Delete(path);
        } else {
            kept = true;
        }
    }
    if (kept) return;
    m_numPages = 0;
    platform::PlayerPrefs::SetInt(NUM_PAGES_KEY, 0);
}

}  // namespace TBAnalytics::Analytics
