// The one dynamic value of the system: what the JSON codec reads and writes,
// and what save buckets, analytics parameters and server objects carry.
// A value keeps the exact kind it was made with: an int32 never turns into
// an int64, a float never into a double.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/utils/json/JsonStorage.h"

namespace TBCore::Utils {

class JsonValue;

// An ordered list of values; a vector, so every vector operation works. Its
// allocator lets a parsed document keep its blocks together.
using JsonList = std::vector<JsonValue, JsonAllocator<JsonValue>>;

// A table from text key to value that iterates in insertion order, so the
// same content inserted in the same order always writes the same text.
// Setting an existing key replaces its value in place: the key keeps its
// position. Erasing shifts the later entries up. Small tables are searched
// linearly; bigger ones keep a hash index beside the entries.
class JsonReader;

class JsonTable {
public:
    using Entry = std::pair<std::string, JsonValue>;
    using Entries = std::vector<Entry, JsonAllocator<Entry>>;
    using const_iterator = Entries::const_iterator;

    JsonTable() = default;
    JsonTable(std::initializer_list<Entry> entries);
    // The entries in their order, built in one go; a later entry under a key
    // already given replaces that one's value, as Set would.
    static JsonTable FromEntries(std::vector<Entry> entries);

    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    // The same with the key's HashKey worked out once by the caller, for a
    // key looked up in many tables.
    const JsonValue* Find(std::string_view key, size_t hash) const;
    // For many keys looked up in about the table's own order: tries the
    // entry at `cursor` first, then the whole table, and leaves `cursor`
    // just past the entry found.
    const JsonValue* FindNext(std::string_view key, size_t hash, size_t& cursor) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Inserts or replaces; returns the stored value.
    JsonValue& Set(std::string key, JsonValue value);
    // The value under the key, inserting null when it is missing.
    JsonValue& operator[](std::string_view key);
    // Returns whether the key was there.
    bool Erase(std::string_view key);
    void Clear();

    size_t Size() const;
    bool Empty() const;
    void Reserve(size_t count);

    const_iterator begin() const;
    const_iterator end() const;

    // Same keys with equal values; the order of insertion does not matter.
    bool operator==(const JsonTable& other) const;

    // The hash the index files a key under.
    static size_t HashKey(std::string_view key);

private:
    friend class JsonReader;

    static constexpr size_t INDEX_THRESHOLD = 16;

    // Called once every member is appended, with whether a key repeats an
    // earlier one (which only a small table needs to know): builds the
    // index in one go when the table needs one, and merges repeated keys.
    void FinishRead(bool repeated);
    // One of 64 slots, from the key's size and end bytes: keys in different
    // slots differ, so only keys sharing one need comparing.
    static unsigned KeySlot(std::string_view key) {
        if (key.empty()) return 0;
        const uint32_t first = static_cast<unsigned char>(key.front());
        const uint32_t last = static_cast<unsigned char>(key.back());
        return (((static_cast<uint32_t>(key.size()) << 16) + (first << 8) + last) * 0x9E3779B1u) >> 26;
    }
    void MergeRepeatedKeys();
    std::optional<size_t> IndexOf(std::string_view key, size_t hash) const;
    std::optional<size_t> IndexOf(std::string_view key) const;
    void IndexInsert(size_t entryIndex);
    void RebuildIndex(size_t slotCount);

    // Open-addressing slots holding entry index + 1 (0 = empty), behind one
    // pointer so a small table, which has none, stays two words smaller.
    // The first word of the block holds the slot count.
    class Index {
    public:
        Index() = default;
        Index(const Index& other);
        Index& operator=(const Index& other);
        Index(Index&&) noexcept = default;
        Index& operator=(Index&&) noexcept = default;

        bool empty() const { return !m_block; }
        size_t size() const { return m_block ? m_block[0] : 0; }
        uint32_t& operator[](size_t slot) { return m_block[slot + 1]; }
        uint32_t operator[](size_t slot) const { return m_block[slot + 1]; }
        // Replaces the slots with `slotCount` empty ones.
        void assign(size_t slotCount, uint32_t zero);
        void clear() { m_block.reset(); }

    private:
        std::unique_ptr<uint32_t[]> m_block;
    };

    Entries m_entries;
    Index m_index;
};

enum class JsonKind { Null, Bool, Int32, Int64, UInt64, Float, Double, String, List, Table };

class JsonValue {
public:
    JsonValue() noexcept = default;
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool value) noexcept : m_data(value) {}
    // Integers keep a kind that holds every value of their C++ type:
    // signed up to 32 bits and unsigned up to 16 bits are Int32, unsigned
    // 32-bit is Int64, signed 64-bit is Int64, unsigned 64-bit is UInt64.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JsonValue(T value) noexcept : m_data(FromInteger(value)) {}
    JsonValue(float value) noexcept : m_data(value) {}
    JsonValue(double value) noexcept : m_data(value) {}
    JsonValue(std::string value) noexcept : m_data(std::move(value)) {}
    JsonValue(std::string_view value) : m_data(std::string(value)) {}
    // A null pointer gives the null value.
    JsonValue(const char* value);
    JsonValue(JsonList value) noexcept : m_data(std::move(value)) {}
    JsonValue(JsonTable value) noexcept : m_data(std::move(value)) {}

    static JsonValue MakeList() { return JsonValue(JsonList{}); }
    static JsonValue MakeTable() { return JsonValue(JsonTable{}); }

    JsonKind GetKind() const { return static_cast<JsonKind>(m_data.index()); }
    bool IsNull() const { return GetKind() == JsonKind::Null; }
    bool IsBool() const { return GetKind() == JsonKind::Bool; }
    bool IsInt32() const { return GetKind() == JsonKind::Int32; }
    bool IsInt64() const { return GetKind() == JsonKind::Int64; }
    bool IsUInt64() const { return GetKind() == JsonKind::UInt64; }
    bool IsFloat() const { return GetKind() == JsonKind::Float; }
    bool IsDouble() const { return GetKind() == JsonKind::Double; }
    bool IsString() const { return GetKind() == JsonKind::String; }
    bool IsList() const { return GetKind() == JsonKind::List; }
    bool IsTable() const { return GetKind() == JsonKind::Table; }
    bool IsInteger() const;
    bool IsNumber() const;

    // Exact-kind access: null when the value is of another kind.
    const bool* AsBool() const { return std::get_if<bool>(&m_data); }
    const int32_t* AsInt32() const { return std::get_if<int32_t>(&m_data); }
    const int64_t* AsInt64() const { return std::get_if<int64_t>(&m_data); }
    const uint64_t* AsUInt64() const { return std::get_if<uint64_t>(&m_data); }
    const float* AsFloat() const { return std::get_if<float>(&m_data); }
    const double* AsDouble() const { return std::get_if<double>(&m_data); }
    const std::string* AsString() const { return std::get_if<std::string>(&m_data); }
    std::string* AsString() { return std::get_if<std::string>(&m_data); }
    const JsonList* AsList() const { return std::get_if<JsonList>(&m_data); }
    JsonList* AsList() { return std::get_if<JsonList>(&m_data); }
    const JsonTable* AsTable() const { return std::get_if<JsonTable>(&m_data); }
    JsonTable* AsTable() { return std::get_if<JsonTable>(&m_data); }

    // Converting access for any numeric kind; empty for other kinds.
    std::optional<double> ToDouble() const;
    // Any integer kind whose value fits in 64 signed bits; empty otherwise
    // (floating kinds included, so nothing is truncated silently).
    std::optional<int64_t> ToInt64() const;

    // Table shortcuts: Find answers null unless this is a table holding the
    // key. Set turns a null value into a table first; on any other kind it
    // throws std::logic_error, as does Push on anything but a list or null.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    JsonValue& Set(std::string key, JsonValue value);
    JsonValue& Push(JsonValue value);
    // Entries of a table or elements of a list; 0 for other kinds.
    size_t Size() const;

    // Deep and kind-exact: Int32 1 differs from Int64 1.
    bool operator==(const JsonValue& other) const { return m_data == other.m_data; }

private:
    // The reader builds values in their final place.
    friend class JsonReader;

    using Data = std::variant<std::monostate, bool, int32_t, int64_t, uint64_t, float, double,
                              std::string, JsonList, JsonTable>;

    template <typename T>
    static Data FromInteger(T value) {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            return static_cast<int32_t>(value);
        } else if constexpr (std::is_unsigned_v<T> && sizeof(T) <= 2) {
            return static_cast<int32_t>(value);
        } else if constexpr (std::is_signed_v<T> || sizeof(T) <= 4) {
            return static_cast<int64_t>(value);
        } else {
            return static_cast<uint64_t>(value);
        }
    }

    Data m_data;
};

// Defined here, where JsonValue is complete.
inline size_t JsonTable::Size() const { return m_entries.size(); }
inline bool JsonTable::Empty() const { return m_entries.empty(); }
inline void JsonTable::Reserve(size_t count) { m_entries.reserve(count); }
inline JsonTable::const_iterator JsonTable::begin() const { return m_entries.begin(); }
inline JsonTable::const_iterator JsonTable::end() const { return m_entries.end(); }

// Mixes eight bytes per step. The last few bytes are read with overlapping
// loads rather than copied into a word, which would stall on the copy.
inline size_t JsonTable::HashKey(std::string_view key) {
    constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ull;
    const auto load32 = [](const char* at) {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return static_cast<uint64_t>(word);
    };
    uint64_t hash = key.size() * MULTIPLIER;
    const char* p = key.data();
    size_t left = key.size();
    for (; left >= 8; left -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        hash = (hash ^ word) * MULTIPLIER;
        hash ^= hash >> 32;
    }
    uint64_t tail = 0;
    if (left >= 4) {
        tail = load32(p) | (load32(p + left - 4) << 32);
    } else if (left > 0) {
        const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        tail = byte(0) | (byte(left / 2) << 8) | (byte(left - 1) << 16);
    }
    hash = (hash ^ tail) * MULTIPLIER;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(hash ^ (hash >> 32));
}

}  // namespace TBCore::Utils
