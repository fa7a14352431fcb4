/*
 * Builds the consent upload from a list of consent elements.
 */
#include "server/requests/GDPR.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

GDPR::GDPROptions::GDPROptions(std::vector<std::shared_ptr<GDPRConsentRecord::Element>> consentList)
    : m_consentList(std::move(consentList)) {}

void GDPR::GDPROptions::UpdateArgs(TBCore::Utils::JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    TBCore::Utils::JsonList consents;
    consents.reserve(m_consentList.size());
    // Null elements are skipped, so three entries with one null send two. An empty list is still
    // sent as "consent_list".
    for (const auto& element : m_consentList) {
        if (element != nullptr) consents.emplace_back(element->GenerateHashTable(true));
    }
    args.Set("consent_list", std::move(consents));
}

std::string GDPR::Update(const GDPROptions& options, Server::ErrorCallback errorCallback,
                         Server::ResponseCallback successCallback, Server::ResponseCallback cacheCallback) {
    // The copy keeps the type GDPROptions: copying into a BaseOptions would slice off the list and
    // the UpdateArgs override that writes it.
    GDPROptions grouped = options;
    // Whatever the caller set, the upload joins no group and accepts no cached answer as fresh.
    grouped.requestGroupId.clear();
    grouped.cacheTimeOut = 0;
    return RequestBuilder::Add({.method = "PUT", .endpoint = ENDPOINT, .action = ACTION,
                                .ignoreFrozenRequestsFlag = true, .retryRequestFromDisk = true},
                               grouped, std::move(errorCallback), std::move(successCallback),
                               std::move(cacheCallback));
}

}  // namespace TBServer::Requests
