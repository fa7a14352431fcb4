// A server object's record in the cache file, written and read field by
// field straight between the members and the file's bytes, with no table of
// decoded values in between. The cache file's encoder and decoder implement
// the two sides; the field traits and FieldTable drive them. What goes
// through them is exactly what FieldTable::Save and Load exchange as tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Requests {

class FieldTable;

class FieldRecordWriter {
public:
    virtual ~FieldRecordWriter() = default;

    virtual void Null() = 0;
    virtual void Bool(bool value) = 0;
    virtual void Int32(int32_t value) = 0;
    virtual void Int64(int64_t value) = 0;
    virtual void Float(float value) = 0;
    virtual void Text(std::string_view text) = 0;
    // Any decoded value, as it stands.
    virtual void Value(const TBCore::Utils::JsonValue& value) = 0;
    // A list of `count` values, which follow.
    virtual void BeginList(size_t count) = 0;
    // A table of `count` entries, each a key then its value, which follow;
    // as a value, or as the bare entries of an object's record.
    virtual void BeginTable(size_t count) = 0;
    virtual void BeginEntries(size_t count) = 0;
    virtual void Key(std::string_view key) = 0;
    // The key of field `index` of `fields`, its member's name: the same key
    // as Key(name), which a writer may remember per table.
    virtual void FieldName(const FieldTable& fields, size_t index) = 0;
};

// The kinds a recorded value can have, one per kind of decoded value.
enum class RecordKind : uint8_t { Null, Bool, Int32, Int64, UInt64, Float, Double, Text, List, Table };

class FieldRecordReader {
public:
    virtual ~FieldRecordReader() = default;

    // The kind of the next value. The value's body follows: read it with the
    // call of its kind (a boolean has none: BoolValue tells it), or Skip it.
    virtual RecordKind Next() = 0;
    virtual bool BoolValue() const = 0;
    virtual int32_t Int32() = 0;
    virtual int64_t Int64() = 0;
    virtual float Float() = 0;
    virtual std::string_view Text() = 0;
    // The number of elements of a list or entries of a table, each entry a
    // Key then a value; between Enter and Leave.
    virtual size_t Count() = 0;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    struct EntryKey {
        // The same text has the same number throughout one record.
        uint32_t number;
        std::string_view text;
    };
    virtual EntryKey Key() = 0;
    // The body of a value of the kind Next() gave, decoded as it stands.
    virtual TBCore::Utils::JsonValue Decoded(RecordKind kind) = 0;
    virtual void Skip(RecordKind kind) = 0;
    // Ends the read: the record holds what only a read through decoded
    // tables places exactly (a key repeated in one table).
    [[noreturn]] virtual void NeedsTables() = 0;
    // Room the reader keeps for one field table: the field index of each
    // key number, as the table fills it in.
    virtual std::vector<int32_t>& FieldsByKey(const FieldTable& fields) = 0;
};

}  // namespace TBServer::Requests
