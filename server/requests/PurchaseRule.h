// A rule of how a currency or an item may be bought, object type
// "purchase_rule". It maps only its own three keys: even as a document its
// id, type and time stamps stay empty when parsed.
#pragma once

#include <cstdint>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class PurchaseRule : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "purchase_rule";

    ServerString productCode;
    int32_t multiplier = 0;
    int32_t quantity = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }

protected:
    // The document keys are not this class's.
    void ParseResponePartial(const TBCore::Utils::JsonTable& responseData, bool initEmptyArrays) override;
};

}  // namespace TBServer::Requests
