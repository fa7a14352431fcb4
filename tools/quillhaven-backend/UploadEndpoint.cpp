/*
 * Checks the shape of two kinds of upload and answers an empty 200, storing nothing itself. Both
 * handlers keep no state and test in the same order: method and path first (405), then the one
 * required argument (400).
 */
#include "tools/quillhaven-backend/UploadEndpoint.h"

namespace backend {

namespace {

bool IsPlainPost(const EndpointCall& call) {
    return call.method == "POST" && call.segments.empty();
}

}  // namespace

Endpoint UploadEndpoint::DescribeAnalyticsEvents() {
    return Endpoint{ANALYTICS_EVENTS, &AcceptAnalytics, nullptr};
}

Endpoint UploadEndpoint::DescribeAdImpressions() {
    return Endpoint{AD_IMPRESSIONS, &AcceptImpression, nullptr};
}

Answer UploadEndpoint::AcceptAnalytics(const EndpointCall& call) {
    if (!IsPlainPost(call)) return Answer::Failure(405, "Method not allowed");
    const TBCore::Utils::JsonValue* events = call.args.Find("events");
    // Only the container is checked: an empty list passes, and so does a list whose entries are
    // not events.
    if (events == nullptr || !events->IsList()) return Answer::Failure(400, "\"events\" must be a list");
    return Answer::Success(200, "OK", {});
}

Answer UploadEndpoint::AcceptImpression(const EndpointCall& call) {
    if (!IsPlainPost(call)) return Answer::Failure(405, "Method not allowed");
    const TBCore::Utils::JsonValue* record = call.args.Find("ildr_response");
    if (record == nullptr || !record->IsString()) return Answer::Failure(400, "\"ildr_response\" must be text");
    return Answer::Success(200, "OK", {});
}

}  // namespace backend
