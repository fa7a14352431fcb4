/*
 * Stamps an impression record with the vendor id and the current time, then sends it without
 * waiting for a result.
 */
#include "server/requests/AdsServer.h"

#include "core/utils/time/TimeUtils.h"
#include "core/utils/device/VendorID.h"
#include "server/requests/AdsRequests.h"

namespace TBServer::Requests {

AdsServer::AdsServer() : BaseServer(kTypeName) {}

void AdsServer::SendImpressionData(const std::string& impressionData) {
    AdsRequests::ImpressionDataOptions options(TBCore::Utils::VendorID::get(), impressionData,
                                               TBCore::Utils::TimeUtils::GetEpochTimeMills());
    options.cacheTimeOut = 0;
    // Both callbacks are empty and capture nothing, so they need no WhileAlive guard.
    AdsRequests::SendImpressionData(
        options, [](const TBCore::Utils::JsonTable&) {}, [](std::shared_ptr<ResponseObjectHandler>) {});
}

}  // namespace TBServer::Requests
