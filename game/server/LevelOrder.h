// The play order of the levels, object type "level_order": the object ids
// of the level objects. Download only.
#pragma once

#include <string>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace GameRequests {

class LevelOrder : public TBServer::Requests::ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "level_order";

    // An entry the back end sent as something other than text is none.
    TBServer::Requests::ServerArray<TBServer::Requests::ServerString> orderedLevelIDs;

    static const TBServer::Requests::FieldTable& Fields();
    const TBServer::Requests::FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace GameRequests
