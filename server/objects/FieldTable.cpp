#include "server/objects/FieldTable.h"

#include <algorithm>
#include <utility>

#include "server/objects/ServerObjectBase.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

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
    std::vector<JsonTable::Entry> saved;
    saved.reserve(m_fields.size() + 1);
    JsonList notGiven;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const FieldDescriptor& field = m_fields[i];
        saved.emplace_back(field.name, field.access->Save(object));
        if (!Given(object, i)) notGiven.emplace_back(field.name);
    }
    if (!notGiven.empty()) saved.emplace_back(std::string(NOT_GIVEN_NAME), std::move(notGiven));
    return JsonTable::FromEntries(std::move(saved));
}

// Save writes the fields in this order, so each is looked for next to the
// one before it first.
void FieldTable::Load(ServerObjectBase& object, const JsonTable& saved) const {
    size_t cursor = 0;
    for (const FieldDescriptor& field : m_fields) {
        if (const auto* value = saved.FindNext(field.name, field.nameHash, cursor)) field.access->Load(object, *value);
    }
    static const size_t notGivenHash = JsonTable::HashKey(NOT_GIVEN_NAME);
    const JsonValue* listed = saved.FindNext(NOT_GIVEN_NAME, notGivenHash, cursor);
    const JsonList* notGiven = listed != nullptr ? listed->AsList() : nullptr;
    if (notGiven == nullptr) return;
    std::vector<bool>& given = object.GivenFields();
    std::fill(given.begin(), given.end(), true);
    for (const JsonValue& name : *notGiven) {
        const std::string* text = name.AsString();
        const FieldDescriptor* field = text != nullptr ? FindByName(*text) : nullptr;
        if (field != nullptr && !field->IsFileOnly()) object.MarkGiven(*field->serverKey, false);
    }
}

bool FieldTable::Given(const ServerObjectBase& object, size_t index) const {
    const FieldDescriptor& field = m_fields[index];
    if (field.IsFileOnly() || !object.m_givenFields) return true;
    if (this == &object.GetFields()) return (*object.m_givenFields)[index];
    return object.HasField(*field.serverKey);
}

const FieldDescriptor* FieldTable::FindByName(std::string_view name) const {
    for (const FieldDescriptor& field : m_fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

void FieldTable::Add(FieldDescriptor field) {
    if (field.access == nullptr) return;
    if (field.serverKey && Find(*field.serverKey) != nullptr) return;
    if (field.serverKey) field.serverKeyHash = JsonTable::HashKey(*field.serverKey);
    field.nameHash = JsonTable::HashKey(field.name);
    m_fields.push_back(std::move(field));
}

}  // namespace TBServer::Requests
