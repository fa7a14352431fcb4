// The key map of a server-object class, declared once per class as a table
// of field descriptors. The table drives parsing answers into the fields,
// writing them back for the back end (GenerateHashTable) and keeping them in
// the cache file (Save and Load, by field name, file-only fields included).
//
// A class declares its table in a static accessor, its base's fields first:
//     const FieldTable& Bank::Fields() {
//         static const FieldTable table(ServerObjectDocument::Fields(), {
//             MapField("balance", &Bank::balance),
//             MapField("note", &Bank::m_note).Named("m_note").Uploadable(),
//         });
//         return table;
//     }
// and returns it from its GetFields() override. Nested classes are reached
// through their own accessors when a nested field is first used, so a class
// may refer to itself. MapField and FileField live in FieldTraits.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "server/objects/FieldRecord.h"
#include "server/objects/FieldText.h"

namespace TBServer::Requests {

class ServerObjectBase;
class FieldTable;

// The declared kinds a field can have.
enum class FieldKind { Bool, Int32, Int64, Float, String, Table, Object, Array, Dictionary };

// A field's declared type as a tree: arrays and dictionaries name the type
// of their elements, nested objects the field table of their class.
struct FieldType {
    FieldKind kind;
    const FieldType* element = nullptr;
    const FieldTable& (*objectFields)() = nullptr;
};

// Reads and writes one member of an instance; made by MapField and FileField.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;

    virtual const FieldType& Type() const = 0;
    // Fills the member from a present, non-null value of an answer; false
    // when the value was skipped and the member left as it was.
    virtual bool Parse(ServerObjectBase& object, const TBCore::Utils::JsonValue& value,
                       bool initEmptyArrays) const = 0;
    // The same for the next value of an answer's text, which is not null.
    virtual bool ParseText(ServerObjectBase& object, FieldTextReader& in) const = 0;
    // The member as the back end sees it.
    virtual TBCore::Utils::JsonValue Write(const ServerObjectBase& object, bool onlyUploadableFields) const = 0;
    // The member exactly, nulls kept, for the cache file; Load takes it back.
    virtual TBCore::Utils::JsonValue Save(const ServerObjectBase& object) const = 0;
    virtual void Load(ServerObjectBase& object, const TBCore::Utils::JsonValue& saved) const = 0;
    // The same record written and read directly; LoadFrom gets the value
    // whose kind `in` has just read.
    virtual void SaveTo(const ServerObjectBase& object, FieldRecordWriter& out) const = 0;
    virtual void LoadFrom(ServerObjectBase& object, FieldRecordReader& in, RecordKind kind) const = 0;
};

struct FieldDescriptor {
    // The back end's key; none for a field kept only in the cache file.
    std::optional<std::string> serverKey;
    // The member's name, which keys it in the cache file.
    std::string name;
    bool uploadable = false;
    std::shared_ptr<const FieldAccess> access;
    // The server key's JsonTable::HashKey, worked out once by the table, so
    // that filling objects looks keys up without hashing them again.
    size_t serverKeyHash = 0;
    // The same for the member's name, which keys the cache file.
    size_t nameHash = 0;

    FieldKind Kind() const { return access->Type().kind; }
    bool IsFileOnly() const { return !serverKey.has_value(); }

    FieldDescriptor Named(std::string memberName) const;
    FieldDescriptor Uploadable() const;
};

class FieldTable {
public:
    FieldTable(std::vector<FieldDescriptor> fields);
    // The base's fields first, then this class's own.
    FieldTable(const FieldTable& base, std::vector<FieldDescriptor> own);

    // In declaration order. A server key declared twice keeps its first field.
    const std::vector<FieldDescriptor>& Descriptors() const { return m_fields; }
    const FieldDescriptor* Find(std::string_view serverKey) const;
    // The index of the field of a server key, or NO_FIELD; tries the one
    // at `cursor` first and leaves `cursor` just past the field found.
    static constexpr size_t NO_FIELD = static_cast<size_t>(-1);
    size_t IndexOf(std::string_view serverKey, size_t& cursor) const;
    // For reading a member of an answer's text: the first field at or
    // after `cursor` that has a server key (NO_FIELD past the last one),
    // with that key prepared for the reader.
    struct NextKey {
        FieldTextReader::ExpectedKey key;
        size_t field = NO_FIELD;
    };
    const NextKey& NextKeyAt(size_t cursor) const { return m_nextKeys[cursor]; }
    // A bit per field, of the first 64, for the fields kept only in the file.
    uint64_t FileOnlyWord() const { return m_fileOnlyWord; }

    // Under this name, which no member can have, Save lists the names of
    // the mapped fields the object's answer did not give (ServerObjectBase::
    // HasField), when there are any; Load takes the record back from it.
    static constexpr std::string_view NOT_GIVEN_NAME = "#notGiven";

    // Every field by name, for the cache file.
    TBCore::Utils::JsonTable Save(const ServerObjectBase& object) const;
    // Fields missing from `saved` keep their values; without a list of
    // fields not given, every field counts as given.
    void Load(ServerObjectBase& object, const TBCore::Utils::JsonTable& saved) const;
    // The same record written and read directly: as a table value, or as
    // the bare entries of a top-level record. LoadFrom reads the entry count.
    void SaveTo(const ServerObjectBase& object, FieldRecordWriter& out, bool asValue) const;
    void LoadFrom(ServerObjectBase& object, FieldRecordReader& in) const;

private:
    void Add(FieldDescriptor field);
    void PrepareForAnswers();
    bool Given(const ServerObjectBase& object, size_t index) const;
    const FieldDescriptor* FindByName(std::string_view name) const;
    bool NamesUnique() const;

    std::vector<FieldDescriptor> m_fields;
    // One per field and one past the last.
    std::vector<NextKey> m_nextKeys;
    uint64_t m_fileOnlyWord = 0;
    // Two fields of one name share one entry of the record; such a table
    // goes through a decoded table, which merges them as it always has.
    bool m_namesUnique = true;
};

}  // namespace TBServer::Requests
