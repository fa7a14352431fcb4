// Endpoints that take an upload and answer an empty success: the analytics
// events ("analytics_events", whose "events" must be a list) and the advert
// impression records ("ad-impressions", which need "ildr_response" text).
// What they received is in the peer's received log.
#pragma once

#include "tools/quillhaven-backend/EndpointTable.h"

namespace backend {

class UploadEndpoint {
public:
    static constexpr const char* ANALYTICS_EVENTS = "analytics_events";
    static constexpr const char* AD_IMPRESSIONS = "ad-impressions";

    static Endpoint DescribeAnalyticsEvents();
    static Endpoint DescribeAdImpressions();

private:
    static Answer AcceptAnalytics(const EndpointCall& call);
    static Answer AcceptImpression(const EndpointCall& call);
};

}  // namespace backend
