// Builds the consent upload: PUT "gdpr/consent", sent even while requests
// are frozen and kept with the cache file until answered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/requests/GDPRConsentRecord.h"
#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class GDPR {
public:
    static constexpr const char* ENDPOINT = "gdpr";
    static constexpr const char* ACTION = "consent";

    class GDPROptions : public BaseOptions {
    public:
        explicit GDPROptions(std::vector<std::shared_ptr<GDPRConsentRecord::Element>> consentList);

        // The base arguments, then "consent_list": each element's
        // uploadable keys, in order.
        void UpdateArgs(TBCore::Utils::JsonTable& args) const override;

        std::vector<std::shared_ptr<GDPRConsentRecord::Element>> m_consentList;
    };

    GDPR() = delete;

    // Answers the queue key, or empty text when there is no back-end client.
    static std::string Update(const GDPROptions& options, Server::ErrorCallback errorCallback,
                              Server::ResponseCallback successCallback, Server::ResponseCallback cacheCallback);
};

using GDPROptions = GDPR::GDPROptions;

}  // namespace TBServer::Requests
