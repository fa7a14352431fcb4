/*
 * Implements the JSON value tree: an insertion-ordered table, the text helpers and the value cell
 * that holds a scalar, a text or a pointer to a container. A table keeps its entries in a vector
 * and scans it while small; past INDEX_THRESHOLD a hash index with open addressing maps keys to
 * entry positions, and each change to the entries must keep that index in step. Containers and
 * indexes take their blocks from JsonStorage, so a value filled by a read can give back all its
 * arena blocks at once if it was marked untouched.
 */
#include "core/utils/json/JsonValue.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace TBCore::Utils {

// ---- JsonTable ----

JsonTable::Index::Index(const Index& other) {
    // An empty index owns no block, so there is nothing to copy. Otherwise the extra word in the
    // size below is the slot count stored ahead of the slots.
    if (other.m_block == nullptr) return;
    const size_t words = other.size() + 1;
    m_block = static_cast<uint32_t*>(JsonStorage::Allocate(words * sizeof(uint32_t)));
    std::memcpy(m_block, other.m_block, words * sizeof(uint32_t));
}

JsonTable::Index& JsonTable::Index::operator=(const Index& other) {
    // The copy is built before the old block goes, so an allocation that throws leaves this index
    // as it was.
    if (this != &other) *this = Index(other);
    return *this;
}

void JsonTable::Index::assign(size_t slotCount, uint32_t zero) {
    // Clearing first leaves a null block if the allocation throws. The table then has an empty
    // index and falls back to scanning, which still gives right answers.
    clear();
    m_block = static_cast<uint32_t*>(JsonStorage::Allocate((slotCount + 1) * sizeof(uint32_t)));
    m_block[0] = static_cast<uint32_t>(slotCount);
    std::fill_n(m_block + 1, slotCount, zero);
}

void JsonTable::Index::clear() noexcept {
    if (m_block == nullptr) return;
    // Release needs the same byte count as Allocate got, so it is worked out from the slot count
    // in word 0 while the block is still ours.
    JsonStorage::Release(m_block, (size_t{m_block[0]} + 1) * sizeof(uint32_t));
    m_block = nullptr;
}

JsonTable::JsonTable(std::initializer_list<Entry> entries) {
    m_entries.reserve(entries.size());
    // Going through Set means a repeated key keeps its first position and takes the last value.
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

JsonTable JsonTable::FromEntries(std::vector<Entry> entries) {
    JsonTable table;
    table.m_entries.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    const Entries& stored = table.m_entries;
    bool repeated = false;
    // Small tables get no index, so repeats are looked for here by comparing pairs. The slot
    // numbers are compared first to spare most text comparisons, which requires equal keys to have
    // equal slots. For bigger tables the flag stays false, and FinishRead finds repeats while it
    // fills the index.
    if (stored.size() <= INDEX_THRESHOLD) {
        std::array<unsigned, INDEX_THRESHOLD> slots;
        for (size_t i = 0; i < stored.size() && !repeated; ++i) {
            slots[i] = KeySlot(stored[i].first);
            for (size_t j = 0; j < i && !repeated; ++j) {
                repeated = slots[i] == slots[j] && stored[i].first == stored[j].first;
            }
        }
    }
    table.FinishRead(repeated);
    return table;
}

const JsonValue* JsonTable::Find(std::string_view key) const {
    const std::optional<size_t> index = IndexOf(key);
    return index ? &m_entries[*index].second : nullptr;
}

JsonValue* JsonTable::Find(std::string_view key) {
    const std::optional<size_t> index = IndexOf(key);
    return index ? &m_entries[*index].second : nullptr;
}

const JsonValue* JsonTable::Find(std::string_view key, size_t hash) const {
    const std::optional<size_t> index = IndexOf(key, hash);
    return index ? &m_entries[*index].second : nullptr;
}

const JsonValue* JsonTable::FindNext(std::string_view key, size_t hash, size_t& cursor) const {
    // A caller asking for keys in stored order hits here with one comparison and no probe: after a
    // hit on entry 3 the cursor is 4, and entry 4 is tried next. Keys are unique, so a match at
    // the cursor is the match. A key that is absent leaves the cursor where it was.
    if (cursor < m_entries.size() && m_entries[cursor].first == key) return &m_entries[cursor++].second;
    const std::optional<size_t> index = IndexOf(key, hash);
    if (!index) return nullptr;
    cursor = *index + 1;
    return &m_entries[*index].second;
}

// Both arguments are taken by value, so they stay valid even if they were copied from this table
// and the entries move as the vector grows. The returned reference lasts only until the entries
// next move.
JsonValue& JsonTable::Set(JsonText key, JsonValue value) {
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    m_entries.emplace_back(std::move(key), std::move(value));
    if (!m_index.empty()) {
        // The entry must already be in the vector, because IndexInsert reads its key there and
        // counts it in the load.
        IndexInsert(m_entries.size() - 1);
    } else if (m_entries.size() > INDEX_THRESHOLD) {
        RebuildIndex(64);
    }
    return m_entries.back().second;
}

JsonValue& JsonTable::operator[](std::string_view key) {
    if (JsonValue* existing = Find(key)) return *existing;
    return Set(JsonText(key), JsonValue());
}

bool JsonTable::Erase(std::string_view key) {
    const std::optional<size_t> index = IndexOf(key);
    if (!index) return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*index));
    // Later entries moved, so their slots are stale.
    if (m_entries.size() > INDEX_THRESHOLD) {
        // Passing the current size keeps the index from shrinking. The rebuild makes each erase
        // from a big table cost time in proportion to its entries.
        RebuildIndex(m_index.size());
    } else {
        m_index.clear();
    }
    return true;
}

void JsonTable::Clear() {
    m_entries.clear();
    m_index.clear();
}

// Order does not matter. With equal sizes and unique keys, finding each of our keys in the other
// table proves that both hold the same keys.
bool JsonTable::operator==(const JsonTable& other) const {
    if (m_entries.size() != other.m_entries.size()) return false;
    for (const Entry& entry : m_entries) {
        const JsonValue* theirs = other.Find(entry.first);
        if (theirs == nullptr || !(*theirs == entry.second)) return false;
    }
    return true;
}

std::optional<size_t> JsonTable::IndexOf(std::string_view key) const {
    if (m_index.empty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) return i;
        }
        return std::nullopt;
    }
    return IndexOf(key, HashKey(key));
}

// The hash must be HashKey of this same key, or the probe starts in the wrong place and can miss
// it. Without an index it is ignored.
std::optional<size_t> JsonTable::IndexOf(std::string_view key, size_t hash) const {
    if (m_index.empty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) return i;
        }
        return std::nullopt;
    }
    const size_t mask = m_index.size() - 1;
    // The slot count is a power of two, so the mask acts as a remainder: with 64 slots, hash 130
    // starts at slot 2, and slot 63 is followed by slot 0. A slot holds the entry position plus
    // one, leaving 0 for a free slot. The loop ends because at least half the slots are free.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t stored = m_index[slot];
        if (stored == 0) return std::nullopt;
        if (m_entries[stored - 1].first == key) return stored - 1;
    }
}

// Completes a table whose entries were stored without checking for repeats. The flag counts only
// for small tables, where the caller must have looked for repeats itself.
void JsonTable::FinishRead(bool repeated) {
    const size_t count = m_entries.size();
    if (count <= INDEX_THRESHOLD) {
        if (repeated) MergeRepeatedKeys();
        return;
    }
    // At least two slots per entry: 100 entries need 200, so 64 doubles to 128 and then 256.
    size_t slotCount = 64;
    while (slotCount < count * 2) slotCount *= 2;
    m_index.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t i = 0; i < count; ++i) {
        size_t slot = HashKey(m_entries[i].first) & mask;
        for (uint32_t stored; (stored = m_index[slot]) != 0; slot = (slot + 1) & mask) {
            // Equal keys start at the same slot, so the probe is bound to meet the earlier one.
            // Leaving the index half filled is fine, as merging clears it.
            if (m_entries[stored - 1].first == m_entries[i].first) return MergeRepeatedKeys();
        }
        m_index[slot] = static_cast<uint32_t>(i + 1);
    }
}

// Rare enough to take the slow road: every entry set again in order.
void JsonTable::MergeRepeatedKeys() {
    // The entries a=1, b=2, a=3 come out as a=3, b=2. Clear must come before the first Set, which
    // would otherwise probe an index that points at entries no longer there.
    Entries entries = std::move(m_entries);
    Clear();
    m_entries.reserve(entries.size());
    for (Entry& entry : entries) Set(std::move(entry.first), std::move(entry.second));
}

void JsonTable::IndexInsert(size_t entryIndex) {
    // Keep the load at or below one half so probe runs stay short.
    if ((m_entries.size()) * 2 > m_index.size()) {
        // The new entry is already counted: with 64 slots the 33rd entry gives 66, so the index
        // grows to 128. The rebuild indexes that entry too, hence the return.
        RebuildIndex(m_index.size() * 2);
        return;
    }
    const size_t mask = m_index.size() - 1;
    size_t slot = HashKey(m_entries[entryIndex].first) & mask;
    while (m_index[slot] != 0) slot = (slot + 1) & mask;
    m_index[slot] = static_cast<uint32_t>(entryIndex + 1);
}

// Expects unique keys and a power of two, since it only looks for free slots and never compares
// texts.
void JsonTable::RebuildIndex(size_t slotCount) {
    if (slotCount < 16) slotCount = 16;
    while (slotCount < m_entries.size() * 2) slotCount *= 2;
    m_index.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        size_t slot = HashKey(m_entries[i].first) & mask;
        while (m_index[slot] != 0) slot = (slot + 1) & mask;
        m_index[slot] = static_cast<uint32_t>(i + 1);
    }
}

// ---- JsonText ----

std::string JsonText::Concat(std::string_view a, std::string_view b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a);
    joined.append(b);
    return joined;
}

char* JsonText::AllocateChars(size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("JsonText: text too long");
    return static_cast<char*>(JsonStorage::Allocate(size));
}

std::ostream& operator<<(std::ostream& out, const JsonText& text) { return out << text.view(); }

// ---- JsonValue ----

JsonValue::JsonValue(JsonList value) : JsonValue() { EmplaceList() = std::move(value); }

// The delegated constructor has finished by the time the body runs, so if the body throws, the
// destructor still runs on a valid value.
JsonValue::JsonValue(JsonTable value) : JsonValue() { EmplaceTable() = std::move(value); }

JsonValue::JsonValue(const JsonValue& other) : JsonValue() {
    switch (other.GetKind()) {
        case JsonKind::String: m_cell.Assign(other.m_cell.view(), JsonKind::String); break;
        case JsonKind::List: EmplaceList() = *other.AsList(); break;
        case JsonKind::Table: EmplaceTable() = *other.AsTable(); break;
        // Scalars live wholly in the cell, so its bytes are the value. Containers must not come
        // this way: two values would then own one block.
        default: std::memcpy(m_cell.m_bytes, other.m_cell.m_bytes, sizeof m_cell.m_bytes); break;
    }
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    // The copy is complete before the old content is released, so assigning a value from somewhere
    // inside itself works.
    if (this != &other) *this = JsonValue(other);
    return *this;
}

JsonValue JsonValue::MakeList() {
    JsonValue value;
    value.EmplaceList();
    return value;
}

JsonValue JsonValue::MakeTable() {
    JsonValue value;
    value.EmplaceTable();
    return value;
}

// The cell must hold nothing that needs releasing, as its pointer is overwritten. The kind is set
// last, so a failed allocation leaves the value as it was.
JsonList& JsonValue::EmplaceList() {
    JsonList* const list = new (JsonStorage::Allocate(sizeof(JsonList))) JsonList();
    std::memcpy(m_cell.m_bytes, &list, sizeof list);
    m_cell.SetKind(JsonKind::List);
    return *list;
}

JsonTable& JsonValue::EmplaceTable() {
    JsonTable* const table = new (JsonStorage::Allocate(sizeof(JsonTable))) JsonTable();
    std::memcpy(m_cell.m_bytes, &table, sizeof table);
    m_cell.SetKind(JsonKind::Table);
    return *table;
}

// A container's blocks are let go of in one batch, so a document freed here
// settles with its arena once rather than block by block.
void JsonValue::ReleaseHeld() noexcept {
    // An untouched container is let go of without running destructors: a list block, its element
    // buffer and one text block make a count of 3, returned in one call. This is right only
    // because the count covers every block beneath it. Strings are ruled out first, as the mark
    // has no meaning for them.
    if (GetKind() != JsonKind::String && m_cell.m_bytes[JsonText::UNTOUCHED_SLOT] != 0) {
        uint32_t blocks;
        std::memcpy(&blocks, m_cell.m_bytes + 8, sizeof blocks);
        JsonStorage::ReleaseArenaBlocks(m_cell.Pointer(), blocks);
        SetNull();
        return;
    }
    switch (GetKind()) {
        case JsonKind::String: m_cell.ReleaseChars(); break;
        case JsonKind::List: {
            // Declared first so that it ends last, after the elements and the container's own
            // block have been released.
            const JsonStorage::ReleaseBatch batch;
            JsonList* const list = m_cell.PointerAs<JsonList>();
            list->~JsonList();
            JsonStorage::Release(list, sizeof(JsonList));
            break;
        }
        case JsonKind::Table: {
            const JsonStorage::ReleaseBatch batch;
            JsonTable* const table = m_cell.PointerAs<JsonTable>();
            table->~JsonTable();
            JsonStorage::Release(table, sizeof(JsonTable));
            break;
        }
        default: break;
    }
    SetNull();
}

void JsonValue::MarkUntouched(size_t liveBlocksBefore, size_t heapBlocksBefore) noexcept {
    // A heap block taken since the container was begun may belong to it, and returning arena
    // blocks by count would never free it. Such a container goes unmarked and is destroyed piece
    // by piece.
    if (JsonStorage::HeapBlocksTaken() != heapBlocksBefore) return;
    // With 10 live blocks before and 14 now, the container holds 4. Buffers outgrown and released
    // during the read have already left the live count.
    const size_t blocks = JsonStorage::LiveArenaBlocks() - liveBlocksBefore;
    if (blocks == 0 || blocks > std::numeric_limits<uint32_t>::max()) return;
    const auto blocks32 = static_cast<uint32_t>(blocks);
    std::memcpy(m_cell.m_bytes + 8, &blocks32, sizeof blocks32);
    m_cell.m_bytes[JsonText::UNTOUCHED_SLOT] = 1;
}

bool JsonValue::operator==(const JsonValue& other) const {
    // Kinds must match exactly, so an Int32 1 differs from an Int64 1. A NaN equals nothing,
    // itself included.
    if (GetKind() != other.GetKind()) return false;
    switch (GetKind()) {
        case JsonKind::Null: return true;
        case JsonKind::Bool: return *AsBool() == *other.AsBool();
        case JsonKind::Int32: return *AsInt32() == *other.AsInt32();
        case JsonKind::Int64: return *AsInt64() == *other.AsInt64();
        case JsonKind::UInt64: return *AsUInt64() == *other.AsUInt64();
        case JsonKind::Float: return *AsFloat() == *other.AsFloat();
        case JsonKind::Double: return *AsDouble() == *other.AsDouble();
        case JsonKind::String: return m_cell.view() == other.m_cell.view();
        case JsonKind::List: return *AsList() == *other.AsList();
        case JsonKind::Table: return *AsTable() == *other.AsTable();
    }
    return false;
}

bool JsonValue::IsInteger() const {
    switch (GetKind()) {
        case JsonKind::Int32:
        case JsonKind::Int64:
        case JsonKind::UInt64: return true;
        default: return false;
    }
}

bool JsonValue::IsNumber() const {
    return IsInteger() || IsFloat() || IsDouble();
}

// Integers beyond 2^53 in size may be rounded.
std::optional<double> JsonValue::ToDouble() const {
    switch (GetKind()) {
        case JsonKind::Int32: return static_cast<double>(*AsInt32());
        case JsonKind::Int64: return static_cast<double>(*AsInt64());
        case JsonKind::UInt64: return static_cast<double>(*AsUInt64());
        case JsonKind::Float: return static_cast<double>(*AsFloat());
        case JsonKind::Double: return *AsDouble();
        default: return std::nullopt;
    }
}

// Only integer kinds convert: a Double 3.0 gives nothing, and so does a UInt64 of
// 9223372036854775808, one past the largest int64_t.
std::optional<int64_t> JsonValue::ToInt64() const {
    switch (GetKind()) {
        case JsonKind::Int32: return *AsInt32();
        case JsonKind::Int64: return *AsInt64();
        case JsonKind::UInt64:
            if (*AsUInt64() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<int64_t>(*AsUInt64());
        default: return std::nullopt;
    }
}

// Null means either that this is no table or that the key is absent; a key stored with a null
// value gives a valid pointer.
const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonTable* table = AsTable();
    return table ? table->Find(key) : nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    JsonTable* table = AsTable();
    return table ? table->Find(key) : nullptr;
}

JsonValue& JsonValue::Set(JsonText key, JsonValue value) {
    // A null value becomes a table on its first Set, while any other kind that is not a table
    // throws and stays unchanged.
    if (IsNull()) EmplaceTable();
    JsonTable* table = AsTable();
    if (table == nullptr) throw std::logic_error("JsonValue::Set on a value that is not a table");
    return table->Set(std::move(key), std::move(value));
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (IsNull()) EmplaceList();
    JsonList* list = AsList();
    if (list == nullptr) throw std::logic_error("JsonValue::Push on a value that is not a list");
    return list->emplace_back(std::move(value));
}

size_t JsonValue::Size() const {
    if (const JsonTable* table = AsTable()) return table->Size();
    if (const JsonList* list = AsList()) return list->size();
    // Strings count as 0 too, whatever their length.
    return 0;
}

}  // namespace TBCore::Utils
