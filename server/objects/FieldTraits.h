// How each declarable field type is parsed, written and kept, and the two
// builders of field descriptors:
//     MapField("server_key", &Class::member)   a field the back end names
//     FileField("member", &Class::member)      a field kept only in the cache file
//
// Declarable member types, null kept distinct wherever the back end can send it:
//     bool, int32_t, int64_t, float
//     ServerString                 text, or null
//     ServerTable                  a free-form table of decoded values, or null
//     std::shared_ptr<T>           a nested object of a class derived from ServerObjectBase
//     ServerArray<E>               a fixed-length array of any of these, or null
//     ServerDictionary<V>          text keys to any of these, or null
// Any other member type does not compile.
#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "server/objects/FieldConversion.h"
#include "server/objects/FieldRecord.h"
#include "server/objects/FieldTable.h"
#include "server/objects/FieldText.h"
#include "server/objects/ServerObjectBase.h"

namespace TBServer::Requests {

using ServerString = std::optional<std::string>;
using ServerTable = std::optional<TBCore::Utils::JsonTable>;
// An absent vector is null and a vector of size 0 is an empty list; the parsing, writing and
// saving code below treats the two differently, so test the optional before its size.
template <typename E>
using ServerArray = std::optional<std::vector<E>>;
// The map is ordered, so writing and saving walk the entries in key order, whatever order they
// arrived in.
template <typename V>
using ServerDictionary = std::optional<std::map<std::string, V>>;

// Left without a definition on purpose of the design: a member type with no specialization below
// fails as soon as MemberFieldAccess asks for its traits.
template <typename T>
struct FieldTraits;

namespace detail {

struct NestedObjectAccess {
    static void Fill(ServerObjectBase& object, const TBCore::Utils::JsonTable& data) { object.ParseNested(data); }
    static void Fill(ServerObjectBase& object, FieldTextReader& in) { object.ParseNested(in); }
};

// The text readings below take the same values as the decoded ones above
// them: each reads the next value of `in`, which for a field is not null.
using TextKind = FieldTextReader::Kind;

// A value a scalar can convert from, read as the codec decodes it; none for
// a list or table, which is skipped.
inline std::optional<TBCore::Utils::JsonValue> ScalarValue(FieldTextReader& in) {
    // Next only looks at the value and does not consume it, so each branch must read it or skip
    // it.
    switch (in.Next()) {
        // A null is returned as a null value, not as nullopt: TryConvert still gets to decide what
        // it means for the target type.
        case TextKind::Null: in.Skip(); return TBCore::Utils::JsonValue();
        case TextKind::Bool: return TBCore::Utils::JsonValue(in.Bool());
        case TextKind::Number: return in.ReadNumber().Value();
        case TextKind::String: return TBCore::Utils::JsonValue(in.String());
        case TextKind::List:
        case TextKind::Table: break;
    }
    // Even an unusable value has to be consumed, or the caller's next Member or Element call would
    // start at its opening bracket instead of at a comma or the closing one.
    in.Skip();
    return std::nullopt;
}

// Numbers of the member's own kind, or integers that widen exactly, are
// taken directly; every other value goes through TryConvert.
template <typename T>
bool ConvertText(T& out, FieldTextReader& in) {
    using TBCore::Utils::JsonKind;
    // A string is read straight into the member's own buffer. A null, bool or number for a text
    // member falls through to the conversion at the end; nothing has been consumed by then.
    if constexpr (std::is_same_v<T, ServerString>) {
        if (in.Next() == TextKind::String) {
            if (!out) out.emplace();
            in.StringInto(*out);
            return true;
        }
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, float>) {
        if (in.Next() == TextKind::Number) {
            const FieldTextReader::Number number = in.ReadNumber();
            // An Int32 fits all three member types and an Int64 is taken by int64_t and float. So
            // 5 is stored directly in any of them, while 3000000000 for an int32_t member is left
            // to TryConvert.
            if (number.kind == JsonKind::Int32 || (number.kind == JsonKind::Int64 && !std::is_same_v<T, int32_t>)) {
                out = static_cast<T>(number.integer);
                return true;
            }
            // Both integer kinds have returned above for a float member, so the number here is of
            // kind Float and `real` holds it.
            if constexpr (std::is_same_v<T, float>) {
                out = number.real;
                return true;
            }
            // Reached by an int32_t member given an Int64 or Float, and by an int64_t member given
            // a Float.
            return TryConvert(number.Value(), out);
        }
    } else if constexpr (std::is_same_v<T, ServerTable>) {
        // The codec decodes the whole table into a temporary, which lives until the end of the
        // statement, so its table can still be moved out through the pointer.
        if (in.Next() == TextKind::Table) {
            out = std::move(*in.Value().AsTable());
            return true;
        }
        // Anything but a table, null included, is passed over and leaves the member as it was.
        in.Skip();
        return false;
    }
    // Reached by every bool member, and by text and number members whose value was of another
    // kind. A list or table gives no value here, so the result is false and `out` is untouched.
    const std::optional<TBCore::Utils::JsonValue> value = ScalarValue(in);
    return value && TryConvert(*value, out);
}

// The keys of one table read from text, to find one given twice.
class KeysSeen {
public:
    // Answers false for a key already added. The views are kept without copying the characters, so
    // the text they point into must outlive this object.
    bool Add(std::string_view key) {
        if (m_count < FEW) {
            for (size_t i = 0; i < m_count; ++i) {
                if (m_few[i] == key) return false;
            }
            m_few[m_count++] = key;
            return true;
        }
        // The set is empty just once, at the 17th distinct key: the 16 from the array are copied
        // in, then the new key is inserted. From the 18th on the set alone is asked, as it holds
        // all the earlier keys.
        if (m_set.empty()) m_set.insert(m_few, m_few + FEW);
        return m_set.insert(key).second;
    }

private:
    // Up to this many keys are compared one by one, which spares small tables any hashing.
    static constexpr size_t FEW = 16;
    std::string_view m_few[FEW];
    size_t m_count = 0;
    std::unordered_set<std::string_view> m_set;
};

// Returned by reference and shared by all callers; the local static is built on first use and
// lives until the program ends. It lets an object be filled from a value that is not a table.
inline const TBCore::Utils::JsonTable& EmptyTable() {
    static const TBCore::Utils::JsonTable empty;
    return empty;
}

// Values written and kept as they stand.
inline TBCore::Utils::JsonValue PlainValue(bool value) { return value; }
inline TBCore::Utils::JsonValue PlainValue(int32_t value) { return value; }
inline TBCore::Utils::JsonValue PlainValue(int64_t value) { return value; }
inline TBCore::Utils::JsonValue PlainValue(float value) { return value; }
// Null and empty text stay apart: an absent string becomes a null value, an empty one a string of
// length 0.
inline TBCore::Utils::JsonValue PlainValue(const ServerString& value) {
    return value ? TBCore::Utils::JsonValue(*value) : TBCore::Utils::JsonValue();
}
inline TBCore::Utils::JsonValue PlainValue(const ServerTable& value) {
    return value ? TBCore::Utils::JsonValue(*value) : TBCore::Utils::JsonValue();
}

// Takes back only a value of the member's own kind.
template <typename T>
void LoadPlain(T& member, const TBCore::Utils::JsonValue& saved) {
    // For the four scalar types a value of another kind, null included, leaves the member with
    // what it already holds, normally its default.
    if constexpr (std::is_same_v<T, bool>) {
        if (const bool* value = saved.AsBool()) member = *value;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        if (const int32_t* value = saved.AsInt32()) member = *value;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        if (const int64_t* value = saved.AsInt64()) member = *value;
    } else if constexpr (std::is_same_v<T, float>) {
        if (const float* value = saved.AsFloat()) member = *value;
    } else if constexpr (std::is_same_v<T, ServerString>) {
        // Null is a legitimate saved state of a text member and clears it; any other kind that is
        // not a string changes nothing.
        if (saved.IsNull()) member.reset();
        else if (const auto* value = saved.AsString()) member = *value;
    } else {
        // ServerTable is the one plain type left for this branch; null clears it just as it does a
        // string.
        if (saved.IsNull()) member.reset();
        else if (const TBCore::Utils::JsonTable* value = saved.AsTable()) member = *value;
    }
}

inline void SavePlain(bool value, FieldRecordWriter& out) { out.Bool(value); }
inline void SavePlain(int32_t value, FieldRecordWriter& out) { out.Int32(value); }
inline void SavePlain(int64_t value, FieldRecordWriter& out) { out.Int64(value); }
inline void SavePlain(float value, FieldRecordWriter& out) { out.Float(value); }
// One value is written in either case, so a null still takes up its place in a list or after its
// key and the reader's count stays right.
inline void SavePlain(const ServerString& value, FieldRecordWriter& out) {
    if (value) out.Text(*value);
    else out.Null();
}
inline void SavePlain(const ServerTable& value, FieldRecordWriter& out) {
    if (value) out.Value(*value);
    else out.Null();
}

// As LoadPlain: only a value of the member's own kind is taken.
template <typename T>
void LoadPlainFrom(T& member, FieldRecordReader& in, RecordKind kind) {
    // Each matching branch returns at once, having consumed the value; whatever falls out of the
    // chain is a kind the member does not take.
    if constexpr (std::is_same_v<T, bool>) {
        if (kind == RecordKind::Bool) return void(member = in.BoolValue());
    } else if constexpr (std::is_same_v<T, int32_t>) {
        if (kind == RecordKind::Int32) return void(member = in.Int32());
    } else if constexpr (std::is_same_v<T, int64_t>) {
        if (kind == RecordKind::Int64) return void(member = in.Int64());
    } else if constexpr (std::is_same_v<T, float>) {
        if (kind == RecordKind::Float) return void(member = in.Float());
    } else if constexpr (std::is_same_v<T, ServerString>) {
        // The kind alone says null, so there is nothing more to read from `in`.
        if (kind == RecordKind::Null) return member.reset();
        if (kind == RecordKind::Text) return void(member.emplace(in.Text()));
    } else {
        if (kind == RecordKind::Null) return member.reset();
        if (kind == RecordKind::Table) return void(member = std::move(*in.Decoded(kind).AsTable()));
    }
    // The kind has already been taken from the record by the caller, so the value behind it must
    // be passed over, or the next read would begin in the middle of it.
    in.Skip(kind);
}

// The traits shared by the six types that hold a single value. The unnamed bool parameters have no
// meaning for them, but keep the signatures equal to those of the object, array and dictionary
// traits, so that containers can call any element type the same way. Each parsing method exists
// twice, for a decoded value and for text.
template <typename T, FieldKind KIND>
struct PlainTraits {
    // One static per instantiation, so its address stays valid for the whole run; array and
    // dictionary types keep pointers to it.
    static const FieldType& Type() {
        static const FieldType type{KIND};
        return type;
    }
    static bool ParseField(T& field, const TBCore::Utils::JsonValue& value, bool) { return TryConvert(value, field); }
    static bool ParseField(T& field, FieldTextReader& in, bool) { return ConvertText(field, in); }
    // The result of the conversion is dropped: an element that cannot be converted keeps the
    // slot's default, so the list keeps its length and positions. Read from text as int32_t
    // elements, [1, {}, 3] gives 1, 0, 3.
    static void ParseElement(T& slot, FieldTextReader& in, bool) { ConvertText(slot, in); }
    static void ParseEntry(std::map<std::string, T>& dictionary, std::string_view key, FieldTextReader& in) {
        // A null entry adds no key, and an entry already stored under that key stays as it is.
        if (in.Next() == TextKind::Null) return in.Skip();
        // Converted into a local first, because indexing the map would create the key even when
        // the conversion fails.
        T converted{};
        if (ConvertText(converted, in)) dictionary[std::string(key)] = std::move(converted);
    }
    static void ParseElement(T& slot, const TBCore::Utils::JsonValue& value, bool) { TryConvert(value, slot); }
    static void ParseEntry(std::map<std::string, T>& dictionary, const std::string& key,
                           const TBCore::Utils::JsonValue& value) {
        // Same rule as for text: null neither adds an entry nor clears an existing one.
        if (value.IsNull()) return;
        T converted{};
        if (TryConvert(value, converted)) dictionary[key] = std::move(converted);
    }
    // Field and element are written alike here. The two methods exist because objects and
    // dictionaries write a null field as an empty table but a null element as null.
    static TBCore::Utils::JsonValue WriteField(const T& field, bool) { return PlainValue(field); }
    static TBCore::Utils::JsonValue WriteValue(const T& value, bool) { return PlainValue(value); }
    static TBCore::Utils::JsonValue Save(const T& value) { return PlainValue(value); }
    static void Load(T& value, const TBCore::Utils::JsonValue& saved) { LoadPlain(value, saved); }
    static void SaveTo(const T& value, FieldRecordWriter& out) { SavePlain(value, out); }
    static void LoadFrom(T& value, FieldRecordReader& in, RecordKind kind) { LoadPlainFrom(value, in, kind); }
};

}  // namespace detail

template <>
struct FieldTraits<bool> : detail::PlainTraits<bool, FieldKind::Bool> {};
template <>
struct FieldTraits<int32_t> : detail::PlainTraits<int32_t, FieldKind::Int32> {};
template <>
struct FieldTraits<int64_t> : detail::PlainTraits<int64_t, FieldKind::Int64> {};
template <>
struct FieldTraits<float> : detail::PlainTraits<float, FieldKind::Float> {};
template <>
struct FieldTraits<ServerString> : detail::PlainTraits<ServerString, FieldKind::String> {};
template <>
struct FieldTraits<ServerTable> : detail::PlainTraits<ServerTable, FieldKind::Table> {};

// A nested object. A value that is not a table still leaves an object, with
// its fields unchanged; inside arrays and dictionaries only tables make one.
template <typename T>
    requires std::derived_from<T, ServerObjectBase>
struct FieldTraits<std::shared_ptr<T>> {
    using Pointer = std::shared_ptr<T>;

    // The type holds the address of T::Fields and does not call it, so describing the field does
    // not build T's table. A class can therefore have fields of its own type without the
    // descriptions recursing.
    static const FieldType& Type() {
        static const FieldType type{FieldKind::Object, nullptr, &T::Fields};
        return type;
    }
    // An object already in the field is filled in place and not replaced, so other holders of the
    // same pointer see the new values.
    static bool ParseField(Pointer& field, const TBCore::Utils::JsonValue& value, bool) {
        const TBCore::Utils::JsonTable* data = value.AsTable();
        if (field == nullptr) field = std::make_shared<T>();
        detail::NestedObjectAccess::Fill(*field, data != nullptr ? *data : detail::EmptyTable());
        return true;
    }
    static void ParseElement(Pointer& slot, const TBCore::Utils::JsonValue& value, bool) {
        const TBCore::Utils::JsonTable* data = value.AsTable();
        // The slot stays null for anything but a table, which keeps the positions of the elements
        // after it.
        if (data == nullptr) return;
        slot = std::make_shared<T>();
        detail::NestedObjectAccess::Fill(*slot, *data);
    }
    // The table check comes before the map is indexed, so an unusable value adds no key. An object
    // already stored under the key is updated in place; a key holding null gets a new object.
    static void ParseEntry(std::map<std::string, Pointer>& dictionary, const std::string& key,
                           const TBCore::Utils::JsonValue& value) {
        const TBCore::Utils::JsonTable* data = value.AsTable();
        if (data == nullptr) return;
        Pointer& entry = dictionary[key];
        if (entry == nullptr) entry = std::make_shared<T>();
        detail::NestedObjectAccess::Fill(*entry, *data);
    }
    static bool ParseField(Pointer& field, FieldTextReader& in, bool) {
        if (field == nullptr) field = std::make_shared<T>();
        // Next has only skipped blanks, so the reader still stands at the opening brace when the
        // object takes over and reads its own members.
        if (in.Next() == detail::TextKind::Table) {
            detail::NestedObjectAccess::Fill(*field, in);
        } else {
            // The value is consumed first, then the object is filled from an empty table, so that
            // it goes through the same ParseNested step as on the decoded path.
            in.Skip();
            detail::NestedObjectAccess::Fill(*field, detail::EmptyTable());
        }
        return true;
    }
    static void ParseElement(Pointer& slot, FieldTextReader& in, bool) {
        // The skip leaves the slot null and moves the reader on to the comma or closing bracket.
        if (in.Next() != detail::TextKind::Table) return in.Skip();
        slot = std::make_shared<T>();
        detail::NestedObjectAccess::Fill(*slot, in);
    }
    static void ParseEntry(std::map<std::string, Pointer>& dictionary, std::string_view key, FieldTextReader& in) {
        // Checked before the map is indexed, so a skipped value leaves no empty entry behind.
        if (in.Next() != detail::TextKind::Table) return in.Skip();
        Pointer& entry = dictionary[std::string(key)];
        if (entry == nullptr) entry = std::make_shared<T>();
        detail::NestedObjectAccess::Fill(*entry, in);
    }
    // A null field is written as an empty table, while WriteValue below, used inside arrays and
    // dictionaries, keeps null as null.
    static TBCore::Utils::JsonValue WriteField(const Pointer& field, bool onlyUploadableFields) {
        if (field == nullptr) return TBCore::Utils::JsonTable{};
        return field->GenerateHashTable(onlyUploadableFields);
    }
    static TBCore::Utils::JsonValue WriteValue(const Pointer& value, bool onlyUploadableFields) {
        if (value == nullptr) return {};
        return value->GenerateHashTable(onlyUploadableFields);
    }
    static TBCore::Utils::JsonValue Save(const Pointer& value) {
        if (value == nullptr) return {};
        // The table is that of the declared class T, whatever class the object really has: fields
        // known only to a class derived from T are not saved through this member.
        return T::Fields().Save(*value);
    }
    // Unlike ParseField this replaces the object: a saved table makes a new one, so fields missing
    // from it get their defaults, and other holders of the old pointer keep the old object.
    static void Load(Pointer& value, const TBCore::Utils::JsonValue& saved) {
        const TBCore::Utils::JsonTable* table = saved.AsTable();
        if (table == nullptr) {
            value = nullptr;
            return;
        }
        value = std::make_shared<T>();
        T::Fields().Load(*value, *table);
    }
    static void SaveTo(const Pointer& value, FieldRecordWriter& out) {
        if (value == nullptr) return out.Null();
        T::Fields().SaveTo(*value, out, true);
    }
    // A value of another kind is skipped to keep the reader in step, and the member becomes null,
    // just as Load does for a decoded value.
    static void LoadFrom(Pointer& value, FieldRecordReader& in, RecordKind kind) {
        if (kind != RecordKind::Table) {
            in.Skip(kind);
            value = nullptr;
            return;
        }
        value = std::make_shared<T>();
        T::Fields().LoadFrom(*value, in);
    }
};

// A fixed-length array. An empty list leaves the field as it was unless
// empty arrays are asked for; an inner array from an empty list stays null.
template <typename E>
struct FieldTraits<ServerArray<E>> {
    using Array = std::vector<E>;

    // Element types are described recursively: an array of arrays of int32_t gives Array, pointing
    // to Array, pointing to Int32. The inner descriptions are statics too, so the pointers stay
    // valid.
    static const FieldType& Type() {
        static const FieldType type{FieldKind::Array, &FieldTraits<E>::Type()};
        return type;
    }
    // The answer tells whether the field was set. With `initEmptyArrays` even a value that is not
    // a list sets it, to an empty array, since MakeArray turns a null list into one.
    static bool ParseField(ServerArray<E>& field, const TBCore::Utils::JsonValue& value, bool initEmptyArrays) {
        const TBCore::Utils::JsonList* list = value.AsList();
        if ((list == nullptr || list->empty()) && !initEmptyArrays) return false;
        field = MakeArray(list, initEmptyArrays);
        return true;
    }
    // Stricter than ParseField: a value that is not a list leaves the slot null even when empty
    // arrays are asked for. With the flag set, [[], null] gives an empty array and then a null.
    static void ParseElement(ServerArray<E>& slot, const TBCore::Utils::JsonValue& value, bool initEmptyArrays) {
        const TBCore::Utils::JsonList* list = value.AsList();
        if (list == nullptr || (list->empty() && !initEmptyArrays)) return;
        slot = MakeArray(list, initEmptyArrays);
    }
    static void ParseEntry(std::map<std::string, ServerArray<E>>& dictionary, const std::string& key,
                           const TBCore::Utils::JsonValue& value) {
        const TBCore::Utils::JsonList* list = value.AsList();
        if (list == nullptr) return;
        // An empty list is kept here as an empty array under its key. The `true` is handed down as
        // well, so arrays nested inside it are also kept when empty.
        dictionary[key] = MakeArray(list, true);
    }
    static bool ParseField(ServerArray<E>& field, FieldTextReader& in, bool initEmptyArrays) {
        if (in.Next() != detail::TextKind::List) {
            in.Skip();
            if (!initEmptyArrays) return false;
            field = Array();
            return true;
        }
        // Text has to be read before its length is known, so the array is built aside and dropped
        // again if it is empty. The field is touched only once the whole list was read, so a
        // decline on the way leaves it alone.
        Array array = ReadArray(in, initEmptyArrays);
        if (array.empty() && !initEmptyArrays) return false;
        field = std::move(array);
        return true;
    }
    static void ParseElement(ServerArray<E>& slot, FieldTextReader& in, bool initEmptyArrays) {
        if (in.Next() != detail::TextKind::List) return in.Skip();
        Array array = ReadArray(in, initEmptyArrays);
        // The list has been consumed by now; returning just leaves the slot null.
        if (array.empty() && !initEmptyArrays) return;
        slot = std::move(array);
    }
    static void ParseEntry(std::map<std::string, ServerArray<E>>& dictionary, std::string_view key,
                           FieldTextReader& in) {
        if (in.Next() != detail::TextKind::List) return in.Skip();
        // The right side of an assignment is evaluated first, so if the reader declines inside the
        // list, no entry has been created for the key.
        dictionary[std::string(key)] = ReadArray(in, true);
    }
    // A null array field is written as null, unlike a null object or dictionary field, which
    // becomes an empty table.
    static TBCore::Utils::JsonValue WriteField(const ServerArray<E>& field, bool onlyUploadableFields) {
        return WriteValue(field, onlyUploadableFields);
    }
    static TBCore::Utils::JsonValue WriteValue(const ServerArray<E>& value, bool onlyUploadableFields) {
        if (!value) return {};
        TBCore::Utils::JsonList list;
        list.reserve(value->size());
        // Null elements are written as null and not left out, so indexes in the written list match
        // those in memory.
        for (const auto& element : *value) list.push_back(FieldTraits<E>::WriteValue(element, onlyUploadableFields));
        return list;
    }
    static TBCore::Utils::JsonValue Save(const ServerArray<E>& value) {
        if (!value) return {};
        TBCore::Utils::JsonList list;
        list.reserve(value->size());
        for (const auto& element : *value) list.push_back(FieldTraits<E>::Save(element));
        return list;
    }
    // Anything but a list, null included, clears the member, where LoadPlain would keep a scalar
    // unchanged.
    static void Load(ServerArray<E>& value, const TBCore::Utils::JsonValue& saved) {
        const TBCore::Utils::JsonList* list = saved.AsList();
        if (list == nullptr) {
            value.reset();
            return;
        }
        // Created at full size with default elements, so a saved element of the wrong kind leaves
        // a default at its index and does not shift the others.
        Array array(list->size());
        for (size_t i = 0; i < list->size(); ++i) LoadElement(array, i, (*list)[i]);
        value = std::move(array);
    }
    static void SaveTo(const ServerArray<E>& value, FieldRecordWriter& out) {
        if (!value) return out.Null();
        // The count goes first and must equal the number of values that follow; LoadFrom sizes its
        // array from it and reads exactly that many.
        out.BeginList(value->size());
        for (const auto& element : *value) FieldTraits<E>::SaveTo(element, out);
    }
    static void LoadFrom(ServerArray<E>& value, FieldRecordReader& in, RecordKind kind) {
        if (kind != RecordKind::List) {
            in.Skip(kind);
            value.reset();
            return;
        }
        // The count is taken before Enter, and Enter and Leave must stay paired around the
        // elements so that the reader ends up behind the list.
        Array array(in.Count());
        in.Enter();
        for (size_t i = 0; i < array.size(); ++i) {
            // Goes through a local for the same reason as ParseAt: a vector of bool hands out
            // proxies, not references.
            E element = std::move(array[i]);
            FieldTraits<E>::LoadFrom(element, in, in.Next());
            array[i] = std::move(element);
        }
        in.Leave();
        value = std::move(array);
    }

private:
    // The first few elements wait on the stack, so that a short array is
    // allocated once, at its size.
    // Each element is read where it waits.
    static Array ReadArray(FieldTextReader& in, bool initEmptyArrays) {
        // With 3 elements all wait in `few` and the vector is allocated once, for 3. With 9, the
        // ninth finds `count` at 8, reserves room for 16, moves the eight over and is appended
        // itself.
        constexpr size_t FEW = 8;
        E few[FEW]{};
        size_t count = 0;
        Array array;
        in.EnterList();
        while (in.Element()) {
            if (count < FEW) {
                // The slot is counted even if the element could not be converted, so the default
                // it holds still takes its position.
                FieldTraits<E>::ParseElement(few[count++], in, initEmptyArrays);
                continue;
            }
            // True once at most, since `count` goes past FEW at the end of this same pass.
            if (count == FEW) {
                array.reserve(2 * FEW);
                for (E& waiting : few) array.push_back(std::move(waiting));
            }
            E element{};
            FieldTraits<E>::ParseElement(element, in, initEmptyArrays);
            array.push_back(std::move(element));
            ++count;
        }
        // Exactly 8 elements also end here, because the move to the vector happens only when a
        // ninth arrives. Beyond that the vector is already complete and must not be overwritten.
        if (count <= FEW) array.assign(std::make_move_iterator(few), std::make_move_iterator(few + count));
        return array;
    }
    // A null list gives an empty array; otherwise the result has one element per list entry,
    // converted or default.
    static Array MakeArray(const TBCore::Utils::JsonList* list, bool initEmptyArrays) {
        if (list == nullptr) return Array();
        Array array(list->size());
        for (size_t i = 0; i < list->size(); ++i) ParseAt(array, i, (*list)[i], initEmptyArrays);
        return array;
    }
    // Through a local, so that arrays of bool, whose elements are not
    // addressable, work the same way.
    static void ParseAt(Array& array, size_t index, const TBCore::Utils::JsonValue& value, bool initEmptyArrays) {
        E element = std::move(array[index]);
        FieldTraits<E>::ParseElement(element, value, initEmptyArrays);
        array[index] = std::move(element);
    }
    static void LoadElement(Array& array, size_t index, const TBCore::Utils::JsonValue& saved) {
        // The element is moved out and back, so one that Load leaves alone returns with the
        // default it had.
        E element = std::move(array[index]);
        FieldTraits<E>::Load(element, saved);
        array[index] = std::move(element);
    }
};

// A dictionary from text. Entries already present and absent from the
// value stay; a null field becomes an empty dictionary on any present value.
template <typename V>
struct FieldTraits<ServerDictionary<V>> {
    using Dictionary = std::map<std::string, V>;

    static const FieldType& Type() {
        static const FieldType type{FieldKind::Dictionary, &FieldTraits<V>::Type()};
        return type;
    }
    // Answers true for any value, as the field is a dictionary afterwards even if the value was
    // not a table and added nothing.
    static bool ParseField(ServerDictionary<V>& field, const TBCore::Utils::JsonValue& value, bool) {
        if (!field) field.emplace();
        Fill(*field, value);
        return true;
    }
    static void ParseElement(ServerDictionary<V>& slot, const TBCore::Utils::JsonValue& value, bool) {
        // Inside an array nothing is merged: a table makes a new dictionary, and anything else
        // leaves the slot null.
        if (!value.IsTable()) return;
        Dictionary dictionary;
        Fill(dictionary, value);
        slot = std::move(dictionary);
    }
    static void ParseEntry(std::map<std::string, ServerDictionary<V>>& outer, const std::string& key,
                           const TBCore::Utils::JsonValue& value) {
        // The entry is created before the value is looked at, so a null or a number under the key
        // still leaves an empty dictionary there. Scalars, objects and arrays add no key in that
        // case. An inner dictionary already present is added to, not replaced.
        ServerDictionary<V>& inner = outer[key];
        if (!inner) inner.emplace();
        Fill(*inner, value);
    }
    static bool ParseField(ServerDictionary<V>& field, FieldTextReader& in, bool) {
        if (!field) field.emplace();
        // Fill consumes the value whatever its kind, so no separate skip is needed here.
        Fill(*field, in);
        return true;
    }
    static void ParseElement(ServerDictionary<V>& slot, FieldTextReader& in, bool) {
        if (in.Next() != detail::TextKind::Table) return in.Skip();
        Dictionary dictionary;
        Fill(dictionary, in);
        slot = std::move(dictionary);
    }
    static void ParseEntry(std::map<std::string, ServerDictionary<V>>& outer, std::string_view key,
                           FieldTextReader& in) {
        ServerDictionary<V>& inner = outer[std::string(key)];
        if (!inner) inner.emplace();
        Fill(*inner, in);
    }
    // Only a null field becomes an empty table; a null dictionary inside another container goes
    // through WriteValue and stays null.
    static TBCore::Utils::JsonValue WriteField(const ServerDictionary<V>& field, bool onlyUploadableFields) {
        if (!field) return TBCore::Utils::JsonTable{};
        return WriteValue(field, onlyUploadableFields);
    }
    static TBCore::Utils::JsonValue WriteValue(const ServerDictionary<V>& value, bool onlyUploadableFields) {
        if (!value) return {};
        TBCore::Utils::JsonTable table;
        table.Reserve(value->size());
        for (const auto& [key, entry] : *value) table.Set(key, FieldTraits<V>::WriteValue(entry, onlyUploadableFields));
        return table;
    }
    static TBCore::Utils::JsonValue Save(const ServerDictionary<V>& value) {
        if (!value) return {};
        TBCore::Utils::JsonTable table;
        table.Reserve(value->size());
        for (const auto& [key, entry] : *value) table.Set(key, FieldTraits<V>::Save(entry));
        return table;
    }
    static void Load(ServerDictionary<V>& value, const TBCore::Utils::JsonValue& saved) {
        const TBCore::Utils::JsonTable* table = saved.AsTable();
        if (table == nullptr) {
            value.reset();
            return;
        }
        // Built aside and then swapped in whole, so entries the member held before are dropped.
        // ParseField, by contrast, merges into them.
        Dictionary dictionary;
        // Indexing creates the entry with its default first, so a saved value of the wrong kind
        // still keeps its key, with the default as its value.
        for (const auto& [key, entry] : *table) FieldTraits<V>::Load(dictionary[key], entry);
        value = std::move(dictionary);
    }
    static void SaveTo(const ServerDictionary<V>& value, FieldRecordWriter& out) {
        if (!value) return out.Null();
        // The count must match the key and value pairs that follow, each key directly before its
        // value, which is the order LoadFrom reads them in.
        out.BeginTable(value->size());
        for (const auto& [key, entry] : *value) {
            out.Key(key);
            FieldTraits<V>::SaveTo(entry, out);
        }
    }
    static void LoadFrom(ServerDictionary<V>& value, FieldRecordReader& in, RecordKind kind) {
        if (kind != RecordKind::Table) {
            in.Skip(kind);
            value.reset();
            return;
        }
        Dictionary dictionary;
        const size_t count = in.Count();
        in.Enter();
        for (size_t i = 0; i < count; ++i) {
            const std::string_view key = in.Key().text;
            // The order is fixed: key, then the kind of the value, then the value itself through
            // LoadFrom.
            const RecordKind entryKind = in.Next();
            // An entry already there is left alone and `added` is false, which is how a key given
            // twice is noticed and passed on to the reader through NeedsTables.
            const auto [entry, added] = dictionary.try_emplace(std::string(key));
            if (!added) in.NeedsTables();
            FieldTraits<V>::LoadFrom(entry->second, in, entryKind);
        }
        in.Leave();
        value = std::move(dictionary);
    }

private:
    static void Fill(Dictionary& dictionary, const TBCore::Utils::JsonValue& value) {
        const TBCore::Utils::JsonTable* table = value.AsTable();
        // A value that is not a table adds nothing and removes nothing.
        if (table == nullptr) return;
        for (const auto& [key, entry] : *table) FieldTraits<V>::ParseEntry(dictionary, key, entry);
    }
    // A key given twice, which a decoded table would have merged, is
    // declined.
    static void Fill(Dictionary& dictionary, FieldTextReader& in) {
        if (in.Next() != detail::TextKind::Table) return in.Skip();
        detail::KeysSeen seen;
        std::string_view key;
        in.EnterTable();
        // Member has consumed the key and its colon, so ParseEntry must consume exactly one value,
        // by reading or skipping it, before the loop asks again.
        while (in.Member(key)) {
            // For {"a":1,"a":2} this throws at the second "a", before its value is read, and the
            // caller turns to the codec for the whole text.
            if (!seen.Add(key)) FieldTextReader::Decline();
            FieldTraits<V>::ParseEntry(dictionary, key, in);
        }
    }
};

namespace detail {

// Joins the virtual FieldAccess interface, which knows only ServerObjectBase, to the static traits
// of the member's type M. It holds nothing but the member pointer and all its methods are const,
// so one instance can serve every object of the class.
template <typename C, typename M>
class MemberFieldAccess final : public FieldAccess {
public:
    explicit MemberFieldAccess(M C::*member) : m_member(member) {}

    const FieldType& Type() const override { return FieldTraits<M>::Type(); }
    bool Parse(ServerObjectBase& object, const TBCore::Utils::JsonValue& value, bool initEmptyArrays) const override {
        return FieldTraits<M>::ParseField(Member(object), value, initEmptyArrays);
    }
    bool ParseText(ServerObjectBase& object, FieldTextReader& in) const override {
        // Text is parsed with `initEmptyArrays` false, so an empty list leaves an array field as
        // it was. A caller that wants empty arrays has to go through Parse with a decoded value.
        return FieldTraits<M>::ParseField(Member(object), in, false);
    }
    TBCore::Utils::JsonValue Write(const ServerObjectBase& object, bool onlyUploadableFields) const override {
        return FieldTraits<M>::WriteField(Member(object), onlyUploadableFields);
    }
    TBCore::Utils::JsonValue Save(const ServerObjectBase& object) const override {
        return FieldTraits<M>::Save(Member(object));
    }
    void Load(ServerObjectBase& object, const TBCore::Utils::JsonValue& saved) const override {
        FieldTraits<M>::Load(Member(object), saved);
    }
    void SaveTo(const ServerObjectBase& object, FieldRecordWriter& out) const override {
        FieldTraits<M>::SaveTo(Member(object), out);
    }
    void LoadFrom(ServerObjectBase& object, FieldRecordReader& in, RecordKind kind) const override {
        FieldTraits<M>::LoadFrom(Member(object), in, kind);
    }

private:
    // A table is only ever used on instances of its own class or a class
    // derived from it.
    M& Member(ServerObjectBase& object) const { return static_cast<C&>(object).*m_member; }
    const M& Member(const ServerObjectBase& object) const { return static_cast<const C&>(object).*m_member; }

    M C::*m_member;
};

// C and M are deduced from the member pointer. For an inherited member, &Derived::member has the
// type of a pointer into the base, so C is the class that declares the member, not the one named.
template <typename C, typename M>
FieldDescriptor MakeDescriptor(std::optional<std::string> serverKey, std::string name, M C::*member) {
    static_assert(std::derived_from<C, ServerObjectBase>, "fields belong to server-object classes");
    // The access object is held by shared pointer, so copies of a descriptor use the same one.
    return FieldDescriptor{std::move(serverKey), std::move(name), false,
                           std::make_shared<const MemberFieldAccess<C, M>>(member), 0, 0};
}

}  // namespace detail

// A field the back end names; its cache-file name is the key until Named().
template <typename C, typename M>
FieldDescriptor MapField(std::string serverKey, M C::*member) {
    // Copied before the key is moved from. Within the call below the order in which arguments are
    // evaluated is not fixed, so the copy could otherwise see an emptied string.
    std::string name = serverKey;
    return detail::MakeDescriptor(std::optional<std::string>(std::move(serverKey)), std::move(name), member);
}

// A field kept in the cache file only: answers never fill it and
// GenerateHashTable never writes it.
template <typename C, typename M>
FieldDescriptor FileField(std::string name, M C::*member) {
    // The missing server key is what marks the field as kept in the file only.
    return detail::MakeDescriptor(std::nullopt, std::move(name), member);
}

}  // namespace TBServer::Requests
