// One currency of the game's economy, object type "currency".
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"
#include "server/requests/PurchaseRule.h"

namespace TBServer::Requests {

class Currency : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "currency";

    ServerArray<std::shared_ptr<PurchaseRule>> purchaseRules;
    ServerString name;
    ServerString plural;
    ServerString code;
    // Money, so 64-bit like every balance.
    int64_t giftedAtRegistration = 0;
    ServerString imageUrl;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
