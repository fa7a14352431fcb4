#include "server/objects/ServerObjectBase.h"

#include <utility>

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace TBServer::Requests {

bool ServerObjectBase::IsNewer(const ServerObjectBase* /*cacheData*/) const { return true; }

void ServerObjectBase::Initialise(const std::string& /*objectID*/) {}

std::optional<std::string> ServerObjectBase::GetObjectID() const { return std::nullopt; }

std::optional<std::vector<std::string>> ServerObjectBase::GetCacheDependecies() {
    Populate();
    return std::nullopt;
}

void ServerObjectBase::ParseResponse(std::shared_ptr<const JsonTable> responseData, bool populateNow) {
    m_responseData = std::move(responseData);
    if (m_responseData == nullptr) return;
    if (populateNow) {
        FillFields(GetFields(), *m_responseData, false);
        m_populated = true;
    } else {
        ParseResponePartial(*m_responseData, false);
    }
}

void ServerObjectBase::ParseResponse(const JsonTable& responseData, bool populateNow) {
    ParseResponse(std::make_shared<const JsonTable>(responseData), populateNow);
}

void ServerObjectBase::Populate() {
    if (m_populated || m_responseData == nullptr) return;
    FillFields(GetFields(), *m_responseData, false);
    m_populated = true;
}

JsonTable ServerObjectBase::GenerateHashTable(bool onlyUploadableFields) {
    Populate();
    const FieldTable& fields = GetFields();
    JsonTable table;
    table.Reserve(fields.Descriptors().size());
    for (const FieldDescriptor& field : fields.Descriptors()) {
        if (field.IsFileOnly()) continue;
        if (onlyUploadableFields && !field.uploadable) continue;
        table.Set(*field.serverKey, field.access->Write(*this, onlyUploadableFields));
    }
    return table;
}

void ServerObjectBase::Clone(ServerObjectBase& serverObject) {
    FillFields(GetFields(), serverObject.GenerateHashTable(false), true);
}

void ServerObjectBase::ParseResponePartial(const JsonTable& /*responseData*/, bool /*initEmptyArrays*/) {}

void ServerObjectBase::FillFields(const FieldTable& fields, const JsonTable& data, bool initEmptyArrays) {
    for (const FieldDescriptor& field : fields.Descriptors()) {
        if (field.IsFileOnly()) continue;
        const JsonValue* value = data.Find(*field.serverKey);
        if (value == nullptr || value->IsNull()) continue;
        field.access->Parse(*this, *value, initEmptyArrays);
    }
}

void ServerObjectBase::ParseNested(const JsonTable& data) {
    FillFields(GetFields(), data, false);
    m_populated = true;
}

}  // namespace TBServer::Requests
