// The back end's record of the player's consents, object type
// "gdpr_consent_record". It arrives with the player's record; the client
// only ever uploads single elements of it.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class GDPRConsentRecord : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "gdpr_consent_record";

    // One answer to one consent.
    class Element : public ServerObjectBase {
    public:
        static constexpr const char* STATUS_CONSENTED = "consented";
        static constexpr const char* STATUS_REFUSED = "refused";
        static constexpr const char* STATUS_ADMIN_REVOKED = "admin_revoked";

        // A consent version, or "device_constent" for the system's tracking flag.
        ServerString consentID;
        ServerString status;
        // Epoch milliseconds of the answer on the device.
        int64_t deviceTime = 0;

        // All three uploadable.
        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    ServerArray<std::shared_ptr<Element>> consents;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
