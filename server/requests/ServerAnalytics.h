// The upload of analytics events to the back end. It goes out while requests
// are frozen and, unanswered, is saved with the cache file and sent again
// after a restart.
#pragma once

#include <string>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class ServerAnalytics {
public:
    static constexpr const char* ENDPOINT = "analytics_events";

    class AnalyticsOptions : public BaseOptions {
    public:
        AnalyticsOptions(std::vector<TBCore::Utils::JsonTable> events, bool forceRecordAnalytics);

        // After the shared arguments: "events", and
        // "force_record_analytics" only when forced.
        void UpdateArgs(TBCore::Utils::JsonTable& args) const override;

    private:
        std::vector<TBCore::Utils::JsonTable> m_events;
        bool m_forceRecordAnalytics = false;
    };

    // POST "analytics_events", not kept on disk, no cached answer.
    static std::string Send(const AnalyticsOptions& options, Server::ErrorCallback errorCallback = nullptr,
                            Server::ResponseCallback successCallback = nullptr);
};

}  // namespace TBServer::Requests
