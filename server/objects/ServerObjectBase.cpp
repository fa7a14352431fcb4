/*
 * Moves field values between server objects and the back end's tables, guided by the key map each
 * class returns from GetFields(). An answer comes either as a decoded table, which is kept so that
 * Populate can read it later, or as text, which is read at once; both paths end in a FillFields
 * overload that sets fields through their descriptors and records which were given.
 * GenerateHashTable goes the other way, and Clone joins the two directions. The record is indexed
 * by position in the instance's own key map, whichever map the filling went through.
 */
#include "server/objects/ServerObjectBase.h"

#include <utility>

#include "server/objects/FieldText.h"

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
    // Stored before anything is read, because a partial parse leaves the remaining fields to
    // Populate, which reads this same table. A null argument releases the earlier table and leaves
    // the fields and m_populated as they were.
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
    // Copies the table into shared ownership, since with populateNow false it is needed after this
    // call, when the caller's own may be gone.
    ParseResponse(std::make_shared<const JsonTable>(responseData), populateNow);
}

void ServerObjectBase::ParseResponse(FieldTextReader& in) {
    m_responseData = nullptr;
    FillFields(GetFields(), in);
    m_populated = true;
}

void ServerObjectBase::Populate() {
    // The flag keeps a second call from reading the table again, which would overwrite changes
    // made to the fields since the first.
    if (m_populated || m_responseData == nullptr) return;
    FillFields(GetFields(), *m_responseData, false);
    m_populated = true;
}

JsonTable ServerObjectBase::GenerateHashTable(bool onlyUploadableFields) {
    // Without this, fields still waiting in the kept table would be written with their unfilled
    // values.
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
    // Going through a table matches fields by key name, so objects of different classes exchange
    // just the keys both map. File-only fields are not copied, as GenerateHashTable leaves them
    // out.
    FillFields(GetFields(), serverObject.GenerateHashTable(false), true);
}

void ServerObjectBase::ParseResponePartial(const JsonTable& /*responseData*/, bool /*initEmptyArrays*/) {}

// Answers tend to list a class's keys in the order it declares them, so
// each field first tries the entry after the last one found, and only then
// the table's look-up, with the hash the key table prepared.
void ServerObjectBase::FillFields(const FieldTable& fields, const JsonTable& data, bool initEmptyArrays) {
    // Fetched before any key is read, so that even an empty table starts the record; HasField then
    // answers false for keys that were not sent.
    GivenBits& given = GivenFields();
    // Each class has one static table, so equal addresses mean that index i is also the position
    // in the record. They differ when a derived document is partially parsed through
    // ServerObjectDocument's map; MarkGiven then finds the position by key name in the instance's
    // own map.
    const bool ownFields = &fields == &GetFields();
    const std::vector<FieldDescriptor>& descriptors = fields.Descriptors();
    size_t cursor = 0;
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const FieldDescriptor& field = descriptors[i];
        if (field.IsFileOnly()) continue;
        const JsonValue* value = data.FindNext(*field.serverKey, field.serverKeyHash, cursor);
        // Skipping leaves the field's bit alone as well, so a key given by an earlier answer still
        // counts as given.
        if (value == nullptr || value->IsNull()) continue;
        if (!field.access->Parse(*this, *value, initEmptyArrays)) continue;
        if (ownFields) {
            given.Set(i, true);
        } else {
            MarkGiven(*field.serverKey, true);
        }
    }
}

// Members apply as they come; a mapped key given twice, whose last value
// alone a decoded table would have kept, is declined. Each key is first
// compared with the next mapped key after the last one found, in one step.
void ServerObjectBase::FillFields(const FieldTable& fields, FieldTextReader& in) {
    GivenBits& given = GivenFields();
    const bool ownFields = &fields == &GetFields();
    const std::vector<FieldDescriptor>& descriptors = fields.Descriptors();
    uint64_t seenWord = 0;
    std::vector<bool> seenMore;
    // One word has bits for indexes 0 to 63, so 64 fields still fit without an allocation, while
    // 65 need the vector. Whether the vector is empty later selects the check.
    if (descriptors.size() > 64) seenMore.assign(descriptors.size(), false);
    size_t cursor = 0;
    std::string_view key;
    bool expected = false;
    in.EnterTable();
    while (true) {
        const FieldTable::NextKey& next = fields.NextKeyAt(cursor);
        if (!in.Member(key, next.key, expected)) break;
        size_t i = next.field;
        // With a, b, c mapped and a, c in the text, a is the expected key at cursor 0, so i is 0
        // and the cursor becomes 1. Then b is expected but c arrives, and IndexOf looks it up.
        if (expected) cursor = i + 1;
        else i = fields.IndexOf(key, cursor);
        if (i == FieldTable::NO_FIELD) {
            in.Skip();
            continue;
        }
        // Checked ahead of the null test, so a mapped key sent once as null and once with a value
        // is declined too.
        if (seenMore.empty()) {
            const uint64_t bit = uint64_t{1} << i;
            if ((seenWord & bit) != 0) FieldTextReader::Decline();
            seenWord |= bit;
        } else {
            if (seenMore[i]) FieldTextReader::Decline();
            seenMore[i] = true;
        }
        if (in.Next() == FieldTextReader::Kind::Null) {
            in.Skip();
            continue;
        }
        if (!descriptors[i].access->ParseText(*this, in)) continue;
        if (ownFields) {
            given.Set(i, true);
        } else {
            MarkGiven(key, true);
        }
    }
}

bool ServerObjectBase::HasField(std::string_view serverKey) const {
    const FieldTable& fields = GetFields();
    const FieldDescriptor* field = fields.Find(serverKey);
    if (field == nullptr) return false;
    if (!m_givenFields) return true;
    // Find points into the descriptor vector, so the subtraction gives the field's index: the
    // third descriptor gives 2, and entry 2 is read.
    return (*m_givenFields)[static_cast<size_t>(field - fields.Descriptors().data())];
}

ServerObjectBase::GivenBits& ServerObjectBase::GivenFields() {
    if (!m_givenFields) {
        const FieldTable& table = GetFields();
        const std::vector<FieldDescriptor>& fields = table.Descriptors();
        m_givenFields.emplace(fields.size());
        // Only answers fill mapped fields: the file-only ones count as given.
        if (fields.size() <= 64) {
            // For a plain document the file-only isTempObject is the sixth field, index 5, so the
            // record starts with bit 5 set, a word of 32.
            m_givenFields->SetWord(table.FileOnlyWord());
        } else {
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].IsFileOnly()) m_givenFields->Set(i, true);
            }
        }
    }
    return *m_givenFields;
}

void ServerObjectBase::MarkGiven(std::string_view serverKey, bool given) {
    const FieldTable& fields = GetFields();
    const FieldDescriptor* field = fields.Find(serverKey);
    if (field == nullptr) return;
    GivenFields().Set(static_cast<size_t>(field - fields.Descriptors().data()), given);
}

void ServerObjectBase::ParseNested(const JsonTable& data) {
    FillFields(GetFields(), data, false);
    m_populated = true;
}

void ServerObjectBase::ParseNested(FieldTextReader& in) {
    FillFields(GetFields(), in);
    m_populated = true;
}

}  // namespace TBServer::Requests
