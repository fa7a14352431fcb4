/*
 * Gives top-level objects their identity and time stamps, and the rule by which one copy replaces
 * another. The document keys can be read ahead of the rest of an answer, so IsNewer and
 * GetObjectID can be used before Populate.
 */
#include "server/objects/ServerObjectDocument.h"

#include <typeinfo>

#include "server/objects/ServerObjectFactory.h"

namespace TBServer::Requests {

const FieldTable& ServerObjectDocument::Fields() {
    static const FieldTable table({
        MapField("object_id", &ServerObjectDocument::objectID).Named("objectID"),
        MapField("object_type", &ServerObjectDocument::objectType).Named("objectType"),
        MapField("deleted_on", &ServerObjectDocument::deletedOn).Named("deletedOn"),
        MapField("created_on", &ServerObjectDocument::createdOn).Named("createdOn"),
        MapField("updated_on", &ServerObjectDocument::updatedOn).Named("updatedOn"),
        FileField("isTempObject", &ServerObjectDocument::isTempObject),
    });
    return table;
}

bool ServerObjectDocument::IsNewer(const ServerObjectBase* cacheData) const {
    const auto* cached = dynamic_cast<const ServerObjectDocument*>(cacheData);
    if (cached == nullptr) return true;
    if (cached->DisableOverwriteCache()) return false;
    return updatedOn > cached->updatedOn;
}

void ServerObjectDocument::Initialise(const std::string& generatedID) {
    objectID = generatedID;
    isTempObject = true;
    // typeid on a polymorphic object yields its actual class, so a derived document gets its own
    // registered name, and an unregistered one gets none.
    objectType = Server::ServerObjectFactory::GetObjectType(typeid(*this));
}

void ServerObjectDocument::ParseResponePartial(const TBCore::Utils::JsonTable& responseData,
                                               bool initEmptyArrays) {
    // Names this class's map explicitly: GetFields() would return the derived class's full map and
    // fill everything at once.
    FillFields(ServerObjectDocument::Fields(), responseData, initEmptyArrays);
}

}  // namespace TBServer::Requests
