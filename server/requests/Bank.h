// The player's money on the back end, object type "bank": one balance per
// currency code. Balances are 64-bit, so large amounts are read, not dropped.
#pragma once

#include <cstdint>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class Bank : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "bank";

    ServerDictionary<int64_t> balances;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
