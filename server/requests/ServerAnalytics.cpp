/*
 * Builds the arguments of an analytics upload and queues it as a POST through RequestBuilder. The
 * options own the events, and FillArgs reaches them through the UpdateArgs override.
 */
#include "server/requests/ServerAnalytics.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

ServerAnalytics::AnalyticsOptions::AnalyticsOptions(std::vector<TBCore::Utils::JsonTable> events,
                                                    bool forceRecordAnalytics)
    : m_events(std::move(events)), m_forceRecordAnalytics(forceRecordAnalytics) {}

void ServerAnalytics::AnalyticsOptions::UpdateArgs(TBCore::Utils::JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    // Copied, not moved: the method is const and the options keep their events, so filling
    // arguments twice gives the same list.
    TBCore::Utils::JsonList events(m_events.begin(), m_events.end());
    args.Set("events", std::move(events));
    if (m_forceRecordAnalytics) args.Set("force_record_analytics", true);
}

std::string ServerAnalytics::Send(const AnalyticsOptions& options, Server::ErrorCallback errorCallback,
                                  Server::ResponseCallback successCallback) {
    // No cache callback is passed, so Add's default of nullptr stands.
    return RequestBuilder::Add(RequestShape{"POST", ENDPOINT}.IgnoreFrozen().RetryFromDisk(), options,
                               std::move(errorCallback), std::move(successCallback));
}

}  // namespace TBServer::Requests
