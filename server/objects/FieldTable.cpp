/*
 * Builds the ordered field list of a class and moves objects to and from their cache records with
 * it. The constructors add the fields first and then derive the lookup data, which holds indices
 * into the finished list. Save and Load exchange a decoded table, while SaveTo and LoadFrom stream
 * the same record, so a change to one pair has to be made in the other. Both pairs carry, besides
 * the fields, a list of the names whose keys the answer did not give. Lookups try the place after
 * the last hit first, because records normally keep declaration order.
 */
#include "server/objects/FieldTable.h"

#include <algorithm>
#include <utility>

#include "server/objects/ServerObjectBase.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace TBServer::Requests {

// Works on a copy, so calls can be chained on a temporary descriptor; the copy shares the same
// FieldAccess. The name's hash is not touched here because Add computes it when the descriptor
// enters a table.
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
    m_namesUnique = NamesUnique();
    PrepareForAnswers();
}

// Base fields passed Add once already and go in first, so each keeps the index it has in the
// base's table. An own field that repeats a server key of the base is dropped by Add.
FieldTable::FieldTable(const FieldTable& base, std::vector<FieldDescriptor> own) {
    m_fields.reserve(base.m_fields.size() + own.size());
    for (const FieldDescriptor& field : base.m_fields) Add(field);
    for (FieldDescriptor& field : own) Add(std::move(field));
    m_namesUnique = NamesUnique();
    PrepareForAnswers();
}

void FieldTable::PrepareForAnswers() {
    // The word has 64 bits and a shift by 64 or more is undefined, so later fields get no bit.
    for (size_t i = 0; i < m_fields.size() && i < 64; ++i) {
        if (m_fields[i].IsFileOnly()) m_fileOnlyWord |= uint64_t{1} << i;
    }
    m_nextKeys.assign(m_fields.size() + 1, NextKey{});
    // Filled from the back, so that a field without a server key can copy the entry after it. With
    // fields A, B and C where B is file-only, the entries lead to A, C, C and NO_FIELD.
    for (size_t i = m_fields.size(); i-- > 0;) {
        if (m_fields[i].serverKey) m_nextKeys[i] = NextKey{FieldTextReader::ExpectedKey(*m_fields[i].serverKey), i};
        else m_nextKeys[i] = m_nextKeys[i + 1];
    }
}

const FieldDescriptor* FieldTable::Find(std::string_view serverKey) const {
    for (const FieldDescriptor& field : m_fields) {
        if (field.serverKey == serverKey) return &field;
    }
    return nullptr;
}

// Falls back to a scan from the first field when the guess at `cursor` fails, so keys in another
// order are still found. A key that is not found leaves `cursor` alone, and the next lookup keeps
// its good guess.
size_t FieldTable::IndexOf(std::string_view serverKey, size_t& cursor) const {
    const auto matches = [&](size_t i) { return m_fields[i].serverKey && *m_fields[i].serverKey == serverKey; };
    size_t found = NO_FIELD;
    if (cursor < m_fields.size() && matches(cursor)) {
        found = cursor;
    } else {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (matches(i)) {
                found = i;
                break;
            }
        }
    }
    if (found != NO_FIELD) cursor = found + 1;
    return found;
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
    // The list is written only when it has names, and it goes last, where Load looks for it with
    // the cursor left by the fields.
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
    // All fields are set as given before the listed ones are taken back; the other order would
    // wipe out the list.
    object.GivenFields().SetAll();
    for (const JsonValue& name : *notGiven) {
        const auto* text = name.AsString();
        const FieldDescriptor* field = text != nullptr ? FindByName(*text) : nullptr;
        // Names without a field are passed over. A file-only field has no server key to
        // dereference, so it has to be excluded here.
        if (field != nullptr && !field->IsFileOnly()) object.MarkGiven(*field->serverKey, false);
    }
}

void FieldTable::SaveTo(const ServerObjectBase& object, FieldRecordWriter& out, bool asValue) const {
    // Fields that share a name would be written as two entries, so such a table is built by Save
    // first and the entry count comes from the result.
    if (!m_namesUnique) {
        const JsonTable saved = Save(object);
        if (asValue) return out.Value(saved);
        out.BeginEntries(saved.Size());
        for (const auto& [name, value] : saved) {
            out.Key(name);
            out.Value(value);
        }
        return;
    }
    // The record of given keys is read once per field, not once per use.
    std::vector<size_t> notGiven;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!Given(object, i)) notGiven.push_back(i);
    }
    // The count goes out ahead of the entries and must match them: five fields with two not given
    // make six entries, the list being one.
    const size_t count = m_fields.size() + (notGiven.empty() ? 0 : 1);
    if (asValue) out.BeginTable(count);
    else out.BeginEntries(count);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        out.FieldName(*this, i);
        m_fields[i].access->SaveTo(object, out);
    }
    if (notGiven.empty()) return;
    out.Key(NOT_GIVEN_NAME);
    out.BeginList(notGiven.size());
    for (const size_t i : notGiven) out.Text(m_fields[i].name);
}

// Entries are applied as they come; a key seen twice in one record, which
// a table would have merged, hands the read back to the decoded tables.
void FieldTable::LoadFrom(ServerObjectBase& object, FieldRecordReader& in) const {
    constexpr int32_t UNRESOLVED = -3;
    constexpr int32_t NOT_GIVEN = -2;
    constexpr int32_t UNKNOWN = -1;
    // Key numbers beyond this are looked up by name each time, so that a
    // hostile record with many keys cannot grow every table's memory.
    constexpr uint32_t REMEMBERED_KEYS = 4096;
    const size_t count = in.Count();
    in.Enter();
    if (!m_namesUnique) {
        JsonTable saved;
        for (size_t i = 0; i < count; ++i) {
            const FieldRecordReader::EntryKey key = in.Key();
            const RecordKind kind = in.Next();
            saved.Set(std::string(key.text), in.Decoded(kind));
        }
        in.Leave();
        return Load(object, saved);
    }
    // This reference stays in use while nested objects load through the same reader, so a reader
    // must keep it valid when it hands out room for other tables.
    std::vector<int32_t>& byKey = in.FieldsByKey(*this);
    // One mark per field and one for the list of fields not given; a word
    // holds them for any class of fewer than 64 fields.
    uint64_t seenWord = 0;
    std::vector<bool> seenMore(m_fields.size() + 1 > 64 ? m_fields.size() + 1 : 0, false);
    const auto markSeen = [&](size_t slot) {
        if (!seenMore.empty()) return !seenMore[slot] && (seenMore[slot] = true);
        const uint64_t bit = uint64_t{1} << slot;
        const bool first = (seenWord & bit) == 0;
        seenWord |= bit;
        return first;
    };
    bool notGivenListed = false;
    std::vector<std::string> notGivenNames;
    for (size_t i = 0; i < count; ++i) {
        const FieldRecordReader::EntryKey key = in.Key();
        // A key's name is compared with the fields once; later entries with the same number take
        // the index from `byKey`. The markers are negative so that they cannot collide with an
        // index.
        int32_t field = UNRESOLVED;
        if (key.number < byKey.size()) field = byKey[key.number];
        if (field == UNRESOLVED) {
            const FieldDescriptor* named = FindByName(key.text);
            field = named != nullptr ? static_cast<int32_t>(named - m_fields.data())
                                     : (key.text == NOT_GIVEN_NAME ? NOT_GIVEN : UNKNOWN);
            if (key.number < REMEMBERED_KEYS) {
                // Gaps are filled as unresolved: number 7 arriving at an empty map grows it to
                // eight entries, and 0 to 6 are still looked up when they appear.
                if (byKey.size() <= key.number) byKey.resize(key.number + 1, UNRESOLVED);
                byKey[key.number] = field;
            }
        }
        const RecordKind kind = in.Next();
        if (field == UNKNOWN) {
            // The body has to be consumed even though it is unwanted, or the next Key call would
            // start inside it. Unknown keys are not marked as seen, so their repeats do no harm.
            in.Skip(kind);
            continue;
        }
        const size_t slot = field == NOT_GIVEN ? m_fields.size() : static_cast<size_t>(field);
        // Fields read before the repeat have already been stored in the object by the time the
        // read ends here.
        if (!markSeen(slot)) in.NeedsTables();
        if (field != NOT_GIVEN) {
            m_fields[slot].access->LoadFrom(object, in, kind);
            continue;
        }
        if (kind != RecordKind::List) {
            in.Skip(kind);
            continue;
        }
        notGivenListed = true;
        const size_t names = in.Count();
        in.Enter();
        for (size_t n = 0; n < names; ++n) {
            const RecordKind nameKind = in.Next();
            if (nameKind == RecordKind::Text) notGivenNames.emplace_back(in.Text());
            else in.Skip(nameKind);
        }
        in.Leave();
    }
    in.Leave();
    // An empty list still counts as listed and sets every field as given, just as in Load.
    if (!notGivenListed) return;
    object.GivenFields().SetAll();
    for (const std::string& name : notGivenNames) {
        const FieldDescriptor* field = FindByName(name);
        if (field != nullptr && !field->IsFileOnly()) object.MarkGiven(*field->serverKey, false);
    }
}

// A member called like the list of fields not given also counts as a clash, since both would claim
// the same entry. The pairwise comparison runs once per table, at construction.
bool FieldTable::NamesUnique() const {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == NOT_GIVEN_NAME) return false;
        for (size_t j = 0; j < i; ++j) {
            if (m_fields[i].name == m_fields[j].name) return false;
        }
    }
    return true;
}

bool FieldTable::Given(const ServerObjectBase& object, size_t index) const {
    const FieldDescriptor& field = m_fields[index];
    if (field.IsFileOnly() || !object.m_givenFields) return true;
    // The bits are indexed by the object's own table. When this is another table, such as that of
    // a base class, the index may not apply and the server key is asked for instead.
    if (this == &object.GetFields()) return (*object.m_givenFields)[index];
    return object.HasField(*field.serverKey);
}

const FieldDescriptor* FieldTable::FindByName(std::string_view name) const {
    for (const FieldDescriptor& field : m_fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// Descriptors without access are dropped here, which is why the other methods use `access`
// unchecked. Names are not compared: a clash is kept and only noted by NamesUnique.
void FieldTable::Add(FieldDescriptor field) {
    if (field.access == nullptr) return;
    if (field.serverKey && Find(*field.serverKey) != nullptr) return;
    if (field.serverKey) field.serverKeyHash = JsonTable::HashKey(*field.serverKey);
    field.nameHash = JsonTable::HashKey(field.name);
    m_fields.push_back(std::move(field));
}

}  // namespace TBServer::Requests
