// The back end's record of one purchase, object type "purchase", and its
// index of applied ledger changes, object type "mutation_history_data".
#pragma once

#include <cstdint>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class Purchase : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "purchase";

    ServerString productCode;
    bool isRestore = false;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class MutationHistoryData : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "mutation_history_data";

    // The index of the last ledger change the back end has applied.
    int32_t currentMutationIndex = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
