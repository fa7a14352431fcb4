// The upload of one advert impression record: the ad network's record as
// JSON text, with the vendor id and the device's clock.
#pragma once

#include <cstdint>
#include <string>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class AdsRequests {
public:
    static constexpr const char* IMPRESSION_ENDPOINT = "ad-impressions";

    class ImpressionDataOptions : public BaseOptions {
    public:
        // `deviceTime` in milliseconds since 1970.
        ImpressionDataOptions(std::string vendorID, std::string impressionData, int64_t deviceTime);

        // After the shared arguments: "vendor_id", "ildr_response",
        // "device_time_ms".
        void UpdateArgs(TBCore::Utils::JsonTable& args) const override;

    private:
        std::string m_vendorID;
        std::string m_impressionData;
        int64_t m_deviceTime = 0;
    };

    // POST to the impression endpoint, not kept on disk, no cached answer.
    static std::string SendImpressionData(const ImpressionDataOptions& options, Server::ErrorCallback errorCallback,
                                          Server::ResponseCallback successCallback);
};

}  // namespace TBServer::Requests
