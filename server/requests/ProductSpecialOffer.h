// A special offer of one product at named locations, object type
// "product_special_offer", with the conditions that trigger it.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

// Parsed data lands in these members through the table of Fields(), so a new member needs a row
// there too, or its key is not mapped.
class ProductSpecialOffer : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "product_special_offer";

    class Trigger : public ServerObjectBase {
    public:
        ServerString conditionType;
        int64_t value = 0;

        static const FieldTable& Fields();
        // Virtual, so a trigger reached through its base answers with its own table; the static
        // Fields() alone would be chosen by the static type.
        const FieldTable& GetFields() const override { return Fields(); }
    };

    ServerString productCode;
    ServerString oldProductCode;
    ServerString categoryID;
    ServerString imageURL;
    ServerString title;
    ServerString subtitle;
    ServerString body;
    ServerString currentPricingDescriptor;
    ServerString previousPricingDescriptor;
    ServerArray<ServerString> locations;
    // Triggers are held by shared pointer, so copies of the array share the same trigger objects.
    ServerArray<std::shared_ptr<Trigger>> triggers;
    int32_t repeatCount = 0;
    int64_t cooldownTimer = 0;
    int32_t cooldownSessions = 0;
    int32_t cooldownBoots = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
