#include "server/objects/FieldTable.h"

#include <utility>

using TBCore::Utils::JsonTable;

namespace TBServer::Requests {

FieldDescriptor FieldDescriptor::Named(std::string memberName) const {
    FieldDescriptor copy = *this;
    copy.name = std::move(memberName);
    return copy;
}

FieldDescriptor FieldDescriptor::Uploadable() const {
    FieldDescriptor copy = *this;
    copy.uploadable = true;
    return copy;
}

FieldTable::FieldTable(std::vector<FieldDescriptor> fields) {
    m_fields.reserve(fields.size());
    for (FieldDescriptor& field : fields) Add(std::move(field));
}

FieldTable::FieldTable(const FieldTable& base, std::vector<FieldDescriptor> own) {
    m_fields.reserve(base.m_fields.size() + own.size());
    for (const FieldDescriptor& field : base.m_fields) Add(field);
    for (FieldDescriptor& field : own) Add(std::move(field));
}

const FieldDescriptor* FieldTable::Find(std::string_view serverKey) const {
    for (const FieldDescriptor& field : m_fields) {
        if (field.serverKey == serverKey) return &field;
    }
    return nullptr;
}

JsonTable FieldTable::Save(const ServerObjectBase& object) const {
    JsonTable saved;
    saved.Reserve(m_fields.size());
    for (const FieldDescriptor& field : m_fields) saved.Set(field.name, field.access->Save(object));
    return saved;
}

void FieldTable::Load(ServerObjectBase& object, const JsonTable& saved) const {
    for (const FieldDescriptor& field : m_fields) {
        if (const auto* value = saved.Find(field.name)) field.access->Load(object, *value);
    }
}

void FieldTable::Add(FieldDescriptor field) {
    if (field.access == nullptr) return;
    if (field.serverKey && Find(*field.serverKey) != nullptr) return;
    m_fields.push_back(std::move(field));
}

}  // namespace TBServer::Requests
