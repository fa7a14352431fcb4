/*
 * Packs one advert impression into a POST request and passes it to the shared request builder with
 * the caller's callbacks.
 */
#include "server/requests/AdsRequests.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

AdsRequests::ImpressionDataOptions::ImpressionDataOptions(std::string vendorID, std::string impressionData,
                                                          int64_t deviceTime)
    : m_vendorID(std::move(vendorID)), m_impressionData(std::move(impressionData)), m_deviceTime(deviceTime) {}

void AdsRequests::ImpressionDataOptions::UpdateArgs(TBCore::Utils::JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set("vendor_id", m_vendorID);
    // Sent as a single text value; the JSON inside is neither parsed nor checked here.
    args.Set("ildr_response", m_impressionData);
    args.Set("device_time_ms", m_deviceTime);
}

std::string AdsRequests::SendImpressionData(const ImpressionDataOptions& options, Server::ErrorCallback errorCallback,
                                            Server::ResponseCallback successCallback) {
    // The shape names just the method and the endpoint, so its other settings keep their defaults,
    // and no cache callback is passed.
    return RequestBuilder::Add(RequestShape{"POST", IMPRESSION_ENDPOINT}, options, std::move(errorCallback),
                               std::move(successCallback));
}

}  // namespace TBServer::Requests
