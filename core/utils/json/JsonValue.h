// The one dynamic value of the system: what the JSON codec reads and writes,
// and what save buckets, analytics parameters and server objects carry.
// A value keeps the exact kind it was made with: an int32 never turns into
// an int64, a float never into a double.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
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
class JsonTable;
class JsonReader;

enum class JsonKind : uint8_t { Null, Bool, Int32, Int64, UInt64, Float, Double, String, List, Table };

// A text held by a value or used as a table key. Up to 14 bytes live in
// the text itself; longer ones in a block of their own (from the document's
// arena while a document is read). Reads like a std::string_view and turns
// into one or into a std::string wherever either is wanted.
class JsonText {
public:
    static constexpr size_t INLINE_CAPACITY = 14;

    JsonText() noexcept { SetInlineEmpty(JsonKind::String); }
    JsonText(std::string_view text) { Assign(text, JsonKind::String); }
    JsonText(const std::string& text) : JsonText(std::string_view(text)) {}
    JsonText(const char* text) : JsonText(std::string_view(text)) {}
    JsonText(const JsonText& other) : JsonText(other.view()) {}
    JsonText(JsonText&& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.SetInlineEmpty(JsonKind::String);
    }
    JsonText& operator=(const JsonText& other) {
        if (this != &other) *this = JsonText(other);
        return *this;
    }
    JsonText& operator=(JsonText&& other) noexcept {
        if (this != &other) {
            ReleaseChars();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.SetInlineEmpty(JsonKind::String);
        }
        return *this;
    }
    ~JsonText() { ReleaseChars(); }

    const char* data() const noexcept {
        return IsInline() ? reinterpret_cast<const char*>(m_bytes) : Pointer();
    }
    char* data() noexcept { return IsInline() ? reinterpret_cast<char*>(m_bytes) : Pointer(); }
    size_t size() const noexcept { return IsInline() ? static_cast<size_t>(m_bytes[INLINE_SLOT] - 1) : BlockSize(); }
    size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {data(), size()}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char* begin() noexcept { return data(); }
    char* end() noexcept { return data() + size(); }
    char operator[](size_t i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[size() - 1]; }
    const char* c_str() const = delete;  // not zero-terminated
    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
    size_t find(std::string_view part, size_t from = 0) const noexcept { return view().find(part, from); }
    size_t find(char c, size_t from = 0) const noexcept { return view().find(c, from); }
    std::string_view substr(size_t from, size_t count = std::string_view::npos) const {
        return view().substr(from, count);
    }

    friend bool operator==(const JsonText& a, const JsonText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const JsonText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const JsonText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const JsonText& a, const char* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const JsonText& a, const JsonText& b) noexcept { return a.view() <=> b.view(); }
    friend auto operator<=>(const JsonText& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend auto operator<=>(const JsonText& a, const std::string& b) noexcept { return a.view() <=> b; }
    friend auto operator<=>(const JsonText& a, const char* b) noexcept { return a.view() <=> b; }
    friend std::string operator+(const JsonText& a, std::string_view b) { return Concat(a.view(), b); }
    friend std::string operator+(std::string_view a, const JsonText& b) { return Concat(a, b.view()); }
    friend std::string operator+(const std::string& a, const JsonText& b) { return Concat(a, b.view()); }
    friend std::string operator+(const char* a, const JsonText& b) { return Concat(a, b.view()); }
    friend std::string operator+(const JsonText& a, const char* b) { return Concat(a.view(), b); }
    friend std::string operator+(const JsonText& a, const std::string& b) { return Concat(a.view(), b); }
    friend std::string operator+(const JsonText& a, const JsonText& b) { return Concat(a.view(), b.view()); }
    friend std::ostream& operator<<(std::ostream& out, const JsonText& text);

private:
    friend class JsonValue;
    friend class JsonTable;
    friend class JsonReader;

    // Bytes 0-7: the block's address (a value of another kind keeps its
    // payload there); 8-11: the block's size; INLINE_SLOT: the inline
    // size plus one, or 0 for a block; KIND_SLOT: the holding value's kind.
    // A list or table keeps, in bytes 8-11, how many arena blocks it and
    // everything in it hold, valid while UNTOUCHED_SLOT is set: the reader
    // sets it, and any access that could change the container clears it.
    static constexpr size_t INLINE_SLOT = 14;
    static constexpr size_t KIND_SLOT = 15;
    static constexpr size_t UNTOUCHED_SLOT = 13;

    struct RawTag {};
    explicit JsonText(RawTag) noexcept {}

    static std::string Concat(std::string_view a, std::string_view b);

    bool IsInline() const noexcept { return m_bytes[INLINE_SLOT] != 0; }
    char* Pointer() const noexcept {
        char* pointer;
        std::memcpy(&pointer, m_bytes, sizeof pointer);
        return pointer;
    }
    size_t BlockSize() const noexcept {
        uint32_t size;
        std::memcpy(&size, m_bytes + 8, sizeof size);
        return size;
    }
    template <typename T>
    T* PointerAs() const noexcept {
        return reinterpret_cast<T*>(Pointer());
    }
    JsonKind Kind() const noexcept { return static_cast<JsonKind>(m_bytes[KIND_SLOT]); }
    void SetKind(JsonKind kind) noexcept { m_bytes[KIND_SLOT] = static_cast<unsigned char>(kind); }
    void SetInlineEmpty(JsonKind kind) noexcept {
        std::memset(m_bytes, 0, sizeof m_bytes);
        m_bytes[INLINE_SLOT] = 1;
        SetKind(kind);
    }
    // Writes the text into this (raw) cell as a text of kind `kind`; room
    // for a long one comes from JsonStorage.
    void Assign(std::string_view text, JsonKind kind) {
        if (text.size() <= INLINE_CAPACITY) {
            std::memset(m_bytes, 0, sizeof m_bytes);
            if (!text.empty()) std::memcpy(m_bytes, text.data(), text.size());
            m_bytes[INLINE_SLOT] = static_cast<unsigned char>(text.size() + 1);
            SetKind(kind);
            return;
        }
        char* const block = AllocateChars(text.size());
        std::memcpy(block, text.data(), text.size());
        SetBlock(block, text.size(), kind);
    }
    void SetBlock(char* block, size_t size, JsonKind kind) noexcept {
        std::memcpy(m_bytes, &block, sizeof block);
        const auto size32 = static_cast<uint32_t>(size);
        std::memcpy(m_bytes + 8, &size32, sizeof size32);
        m_bytes[12] = 0;
        m_bytes[13] = 0;
        m_bytes[INLINE_SLOT] = 0;
        SetKind(kind);
    }
    static char* AllocateChars(size_t size);
    void ReleaseChars() noexcept {
        if (Kind() == JsonKind::String && !IsInline()) JsonStorage::Release(Pointer(), BlockSize());
    }

    alignas(8) unsigned char m_bytes[16];
};

// An ordered list of values; a vector, so every vector operation works. Its
// allocator lets a parsed document keep its blocks together.
using JsonList = std::vector<JsonValue, JsonAllocator<JsonValue>>;

class JsonValue {
public:
    JsonValue() noexcept : m_cell(JsonText::RawTag{}) { SetNull(); }
    JsonValue(std::nullptr_t) noexcept : JsonValue() {}
    JsonValue(bool value) noexcept : JsonValue() {
        m_cell.m_bytes[0] = value ? 1 : 0;
        m_cell.SetKind(JsonKind::Bool);
    }
    // Integers keep a kind that holds every value of their C++ type:
    // signed up to 32 bits and unsigned up to 16 bits are Int32, unsigned
    // 32-bit is Int64, signed 64-bit is Int64, unsigned 64-bit is UInt64.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JsonValue(T value) noexcept : JsonValue() {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            SetPayload(JsonKind::Int32, static_cast<int32_t>(value));
        } else if constexpr (std::is_unsigned_v<T> && sizeof(T) <= 2) {
            SetPayload(JsonKind::Int32, static_cast<int32_t>(value));
        } else if constexpr (std::is_signed_v<T> || sizeof(T) <= 4) {
            SetPayload(JsonKind::Int64, static_cast<int64_t>(value));
        } else {
            SetPayload(JsonKind::UInt64, static_cast<uint64_t>(value));
        }
    }
    JsonValue(float value) noexcept : JsonValue() { SetPayload(JsonKind::Float, value); }
    JsonValue(double value) noexcept : JsonValue() { SetPayload(JsonKind::Double, value); }
    JsonValue(std::string_view value) : m_cell(JsonText::RawTag{}) { m_cell.Assign(value, JsonKind::String); }
    JsonValue(const std::string& value) : JsonValue(std::string_view(value)) {}
    JsonValue(const JsonText& value) : JsonValue(value.view()) {}
    JsonValue(JsonText&& value) noexcept : m_cell(std::move(value)) {}
    // A null pointer gives the null value.
    JsonValue(const char* value) : JsonValue() {
        if (value != nullptr) m_cell.Assign(value, JsonKind::String);
    }
    JsonValue(JsonList value);
    JsonValue(JsonTable value);

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept : m_cell(JsonText::RawTag{}) {
        std::memcpy(m_cell.m_bytes, other.m_cell.m_bytes, sizeof m_cell.m_bytes);
        other.SetNull();
    }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this != &other) {
            // Taken first: `other` may live inside this value.
            unsigned char taken[sizeof m_cell.m_bytes];
            std::memcpy(taken, other.m_cell.m_bytes, sizeof taken);
            other.SetNull();
            Reset();
            std::memcpy(m_cell.m_bytes, taken, sizeof taken);
        }
        return *this;
    }
    ~JsonValue() { Reset(); }

    static JsonValue MakeList();
    static JsonValue MakeTable();

    JsonKind GetKind() const { return m_cell.Kind(); }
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
    const bool* AsBool() const { return Payload<bool>(JsonKind::Bool); }
    const int32_t* AsInt32() const { return Payload<int32_t>(JsonKind::Int32); }
    const int64_t* AsInt64() const { return Payload<int64_t>(JsonKind::Int64); }
    const uint64_t* AsUInt64() const { return Payload<uint64_t>(JsonKind::UInt64); }
    const float* AsFloat() const { return Payload<float>(JsonKind::Float); }
    const double* AsDouble() const { return Payload<double>(JsonKind::Double); }
    const JsonText* AsString() const { return IsString() ? &m_cell : nullptr; }
    JsonText* AsString() { return IsString() ? &m_cell : nullptr; }
    const JsonList* AsList() const { return IsList() ? m_cell.PointerAs<JsonList>() : nullptr; }
    JsonList* AsList() { return IsList() ? Touch<JsonList>() : nullptr; }
    const JsonTable* AsTable() const { return IsTable() ? m_cell.PointerAs<JsonTable>() : nullptr; }
    JsonTable* AsTable() { return IsTable() ? Touch<JsonTable>() : nullptr; }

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
    JsonValue& Set(JsonText key, JsonValue value);
    JsonValue& Push(JsonValue value);
    // Entries of a table or elements of a list; 0 for other kinds.
    size_t Size() const;

    // Deep and kind-exact: Int32 1 differs from Int64 1.
    bool operator==(const JsonValue& other) const;

private:
    // The reader builds values in their final place.
    friend class JsonReader;

    template <typename T>
    const T* Payload(JsonKind kind) const {
        return GetKind() == kind ? std::launder(reinterpret_cast<const T*>(m_cell.m_bytes)) : nullptr;
    }
    template <typename T>
    void SetPayload(JsonKind kind, T value) noexcept {
        new (m_cell.m_bytes) T(value);
        m_cell.SetKind(kind);
    }
    void SetNull() noexcept {
        std::memset(m_cell.m_bytes, 0, sizeof m_cell.m_bytes);
        m_cell.SetKind(JsonKind::Null);
    }
    // Back to null, letting go of what this held.
    void Reset() noexcept {
        if (GetKind() >= JsonKind::String) ReleaseHeld();
    }
    void ReleaseHeld() noexcept;
    // Whoever may change a container's content takes it out of the
    // reader's untouched state.
    template <typename T>
    T* Touch() noexcept {
        m_cell.m_bytes[JsonText::UNTOUCHED_SLOT] = 0;
        return m_cell.PointerAs<T>();
    }
    // Called by the reader on a list or table it has just finished, with
    // the storage counters from before it began: when every block read into
    // it came from the arena, it is freed later by a count, unvisited.
    void MarkUntouched(size_t liveBlocksBefore, size_t heapBlocksBefore) noexcept;
    // This (null) value becomes an empty list or table in a block of its own.
    JsonList& EmplaceList();
    JsonTable& EmplaceTable();

    JsonText m_cell;
};

// A table from text key to value that iterates in insertion order, so the
// same content inserted in the same order always writes the same text.
// Setting an existing key replaces its value in place: the key keeps its
// position. Erasing shifts the later entries up. Small tables are searched
// linearly; bigger ones keep a hash index beside the entries.
class JsonTable {
public:
    using Entry = std::pair<JsonText, JsonValue>;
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
    JsonValue& Set(JsonText key, JsonValue value);
    // The value under the key, inserting null when it is missing.
    JsonValue& operator[](std::string_view key);
    // Returns whether the key was there.
    bool Erase(std::string_view key);
    void Clear();

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Reserve(size_t count) { m_entries.reserve(count); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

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
        Index(Index&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
        Index& operator=(Index&& other) noexcept {
            if (this != &other) {
                clear();
                m_block = std::exchange(other.m_block, nullptr);
            }
            return *this;
        }
        ~Index() { clear(); }

        bool empty() const { return m_block == nullptr; }
        size_t size() const { return m_block != nullptr ? m_block[0] : 0; }
        uint32_t& operator[](size_t slot) { return m_block[slot + 1]; }
        uint32_t operator[](size_t slot) const { return m_block[slot + 1]; }
        // Replaces the slots with `slotCount` empty ones.
        void assign(size_t slotCount, uint32_t zero);
        void clear() noexcept;

    private:
        // From JsonStorage, so a table read into a document keeps its
        // index in the document's arena too.
        uint32_t* m_block = nullptr;
    };

    Entries m_entries;
    Index m_index;
};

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
