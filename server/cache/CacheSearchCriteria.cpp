#include "server/cache/CacheSearchCriteria.h"

#include "server/objects/FieldTable.h"

namespace TBServer::Server {

using TBCore::Utils::JsonValue;

namespace {

// The text the object's field holds under the server key, as the object's
// field table would write it; none for a missing field or one not holding text.
std::optional<std::string> FieldText(const Requests::ServerObjectBase& object, std::string_view serverKey) {
    const Requests::FieldDescriptor* field = object.GetFields().Find(serverKey);
    if (field == nullptr) return std::nullopt;
    const JsonValue value = field->access->Write(object, false);
    if (const auto* text = value.AsString()) return *text;
    return std::nullopt;
}

}  // namespace

bool CacheSearchCriteria::Matches(Requests::ServerObjectBase& object) const {
    if (type == nullptr || !type(object)) return false;
    if (fieldData.empty()) return true;
    object.Populate();
    for (const auto& [serverKey, expected] : fieldData) {
        if (FieldText(object, serverKey) != expected) return false;
    }
    return true;
}

}  // namespace TBServer::Server
