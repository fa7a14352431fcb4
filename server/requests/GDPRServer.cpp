/*
 * Uploads one consent answer per call, with both public methods sharing one path.
 */
#include "server/requests/GDPRServer.h"

#include <memory>
#include <vector>

#include "server/requests/GDPR.h"
#include "server/requests/GDPRConsentRecord.h"

namespace TBServer::Requests {

GDPRServer::GDPRServer() : BaseServer(kTypeName) {}

void GDPRServer::UpdateGDPRAgreed(const std::string& version, bool agreed, int64_t time) {
    SendUpdatedGDPRAgreed(version, agreed, time);
}

void GDPRServer::UpdatePrivacyPolicyAgreed(const std::string& version, bool agreed, int64_t time) {
    SendUpdatedGDPRAgreed(version, agreed, time);
}

void GDPRServer::SendUpdatedGDPRAgreed(const std::string& version, bool agreed, int64_t time) {
    auto element = std::make_shared<GDPRConsentRecord::Element>();
    element->consentID = version;
    // A false answer is uploaded as "refused" rather than left out, so a refusal is recorded too.
    element->status = agreed ? GDPRConsentRecord::Element::STATUS_CONSENTED : GDPRConsentRecord::Element::STATUS_REFUSED;
    element->deviceTime = time;
    GDPROptions options({element});
    // These callbacks capture nothing, so they need no WhileAlive guard and may run after the
    // wrapper is gone. The options set no group, and Update would clear one anyway.
    GDPR::Update(options, [](const TBCore::Utils::JsonTable&) {}, [](std::shared_ptr<ResponseObjectHandler>) {},
                 nullptr);
}

}  // namespace TBServer::Requests
