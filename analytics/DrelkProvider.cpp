/*
 * Events gather as JSON records in m_eventCache and leave it together, when the cache is full or
 * when a session starts or flushes. FlushCache picks one route for the whole batch, upload or
 * local store, and empties the cache either way. SetUserId shares the user id check with it and
 * tells the local store once an id is known.
 */
#include "analytics/DrelkProvider.h"

#include <algorithm>
#include <utility>

#include "core/facade/CoreAccess.h"
#include "core/facade/ServerAccess.h"
#include "core/stats/UseStatsManager.h"
#include "core/utils/time/TimeUtils.h"
#include "server/requests/ServerAnalytics.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::ServerAnalytics;

namespace {

// The back-end client refuses uploads until it has a player of its own.
bool BackEndHasPlayer() {
    const TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    return server != nullptr && server->GetHasAuthPlayer();
}

// Gives 0 while the core or its use statistics are missing, so events can be recorded before
// either exists.
int64_t CumulativeSessionSeconds() {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    const auto stats = core != nullptr ? core->GetUseStats() : nullptr;
    return stats != nullptr ? stats->GetAccumulativeSessionTimeSeconds() : 0;
}

}  // namespace

DrelkProvider::DrelkProvider() : Provider(NAME) { m_localStorage.Init(); }

void DrelkProvider::LogEventInternal(const std::string& eventName, const Parameters* parameters) {
    if (m_logEvents || IsEventOnDrelkMandatoryList(eventName)) CacheEvent(eventName, parameters);
}

void DrelkProvider::SetUserId(const std::optional<std::string>& userId) {
    Provider::SetUserId(userId);
    // The base class takes the id first, so that HasUserId answers for the new value.
    if (HasUserId()) m_localStorage.GotUserID();
}

bool DrelkProvider::IsEventOnDrelkMandatoryList(const std::string& eventName) const {
    return m_drelkList.has_value() && std::find(m_drelkList->begin(), m_drelkList->end(), eventName) != m_drelkList->end();
}

void DrelkProvider::CacheEvent(const std::string& eventName, const Parameters* parameters) {
    m_eventCache.push_back(CreateEvent(eventName, parameters));
    // The record is added before the count is checked, so the 30th one triggers the flush and goes
    // with that batch.
    if (m_eventCache.size() >= MAX_CACHE_ENTRY_COUNT) FlushCache();
}

JsonTable DrelkProvider::CreateEvent(const std::string& eventName, const Parameters* parameters) {
    JsonTable record;
    record.Set("cumulative_session_time", CumulativeSessionSeconds());
    record.Set("event_type", eventName);
    record.Set("parameters", parameters != nullptr ? JsonValue(*parameters) : JsonValue());
    record.Set("device_time_ms", TBCore::Utils::TimeUtils::GetEpochTimeMills());
    // Starts at 0 for each provider object and rises by one per record, so records with the same
    // device time still have an order.
    record.Set("order", m_order++);
    return record;
}

void DrelkProvider::FlushCache() {
    if (m_eventCache.empty()) return;
    if (!HasUserId() || !BackEndHasPlayer()) {
        m_localStorage.SaveEvents(m_eventCache);
    } else {
        ServerAnalytics::Send(ServerAnalytics::AnalyticsOptions(m_eventCache, false));
    }
    m_eventCache.clear();
}

}  // namespace TBAnalytics::Analytics
