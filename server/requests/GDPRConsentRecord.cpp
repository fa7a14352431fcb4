/*
 * Maps the consent record and its elements to their server keys.
 */
#include "server/requests/GDPRConsentRecord.h"

namespace TBServer::Requests {

const FieldTable& GDPRConsentRecord::Element::Fields() {
    // No parent table is passed, so an uploaded element holds just these three keys.
    static const FieldTable table({
        MapField("consent_id", &Element::consentID).Named("consentID").Uploadable(),
        MapField("status", &Element::status).Uploadable(),
        MapField("device_time", &Element::deviceTime).Named("deviceTime").Uploadable(),
    });
    return table;
}

const FieldTable& GDPRConsentRecord::Fields() {
    // "consents" is not marked Uploadable, unlike the element's fields.
    static const FieldTable table(ServerObjectDocument::Fields(), {MapField("consents", &GDPRConsentRecord::consents)});
    return table;
}

}  // namespace TBServer::Requests
