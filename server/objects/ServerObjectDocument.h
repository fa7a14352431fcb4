// Base of every top-level object of the back end: it carries an id, a type
// name and time stamps, and decides whether a copy replaces the cached one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectBase.h"

namespace TBServer::Requests {

class ServerObjectDocument : public ServerObjectBase {
public:
    ServerString objectID;
    ServerString objectType;
    int64_t deletedOn = 0;
    int64_t createdOn = 0;
    int64_t updatedOn = 0;
    // Made by the client under an id of its own, never sent by the back end.
    bool isTempObject = false;

    // "object_id", "object_type", "deleted_on", "created_on", "updated_on",
    // none uploadable; then the file-only isTempObject.
    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }

    // True for no cached object or one that is not a document; false when
    // the cached copy refuses overwriting; else whether this copy was
    // updated strictly later.
    bool IsNewer(const ServerObjectBase* cacheData) const override;
    // A client-made object: the id, the temporary flag and the registered
    // type name of its class.
    void Initialise(const std::string& generatedID) override;
    std::optional<std::string> GetObjectID() const override { return objectID; }

    virtual bool DisableOverwriteCache() const { return false; }

protected:
    // Only the five document keys; the rest waits for Populate.
    void ParseResponePartial(const TBCore::Utils::JsonTable& responseData, bool initEmptyArrays) override;
};

}  // namespace TBServer::Requests
