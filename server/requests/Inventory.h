// The player's items on the back end, object type "base_inventory": one
// count per item code.
#pragma once

#include <cstdint>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class Inventory : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "base_inventory";

    ServerDictionary<int32_t> balances;
    ServerString playerID;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
