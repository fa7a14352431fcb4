/*
 * Turns a snapshot into one byte string and back. Encode pushes the three sections through a
 * ByteWriter, and DecodeSnapshot pulls them in the same order with a ByteReader, so a change to
 * what one side handles needs the same change on the other. Object records pass through each
 * class's field table, which drives the writer or reader by its FieldRecord interface. Both sides
 * number table keys by first appearance across the whole snapshot, request args included, so no
 * key may be passed over unread. Damage is thrown as Malformed deep in the reader and becomes none
 * in DecodeSnapshot. Frame and Unframe work on the finished bytes.
 */
#include "server/cache/CacheSerializer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/storage/Gzip.h"
#include "server/cache/StringHash.h"
#include "server/objects/ServerObjectFactory.h"

namespace TBServer::Server {

using TBCore::Utils::JsonKind;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using Requests::RecordKind;

namespace {

// Written raw with no length before it, so Expect can compare these four bytes before it
// interprets anything else.
constexpr std::string_view MAGIC = "QHCF";

// The numeric values are the bytes stored in files and the indexes into KINDS in ReadKind.
// Inserting or reordering a tag changes how existing files read. False and True are separate tags,
// so a bool needs no body.
enum class Tag : uint8_t { Null, False, True, Int32, Int64, UInt64, Float, Double, String, List, Table };

// Bit positions are part of the stored form: WriteRequest packs them into one byte and ReadRequest
// unpacks them.
enum RequestFlag : uint8_t {
    CACHE_TO_DISK = 1 << 0,
    RETRY_FROM_DISK = 1 << 1,
    FORCE_DO_REQUEST = 1 << 2,
    IGNORE_FROZEN = 1 << 3,
    REQUIRE_DEPENDENCIES = 1 << 4,
};
// ReadRequest refuses a byte with a bit outside this mask. The five flags give 0x1F, so a stored
// 0x20 makes the whole decode fail. A new flag has to be added here too.
constexpr uint8_t KNOWN_FLAGS =
    CACHE_TO_DISK | RETRY_FROM_DISK | FORCE_DO_REQUEST | IGNORE_FROZEN | REQUIRE_DEPENDENCIES;

// Appends to a string that is kept longer than what was written; m_size marks the real end and
// Take cuts the rest off. The key numbers it hands out hold for one encoding, so each encoding
// needs its own writer.
class ByteWriter final : public Requests::FieldRecordWriter {
public:
    // Room for the whole encoding up front: growing a buffer of megabytes
    // copies it again at every doubling.
    void Reserve(size_t bytes) {
        // Changes the length, not just the capacity, because Room hands out pointers to characters
        // that must already exist. A smaller request than the present length does nothing.
        if (bytes > m_out.size()) m_out.resize(bytes);
    }

    void U8(uint8_t value) { Room(1)[0] = static_cast<char>(value); }
    void U16(uint16_t value) { Little(value); }
    void U32(uint32_t value) { Little(value); }
    void I64(int64_t value) { Little(static_cast<uint64_t>(value)); }
    void Size(size_t size) {
        // Lengths and counts are stored in 32 bits; a larger one throws instead of being cut to a
        // wrong value.
        if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("a list or text is too long");
        U32(static_cast<uint32_t>(size));
    }
    // A length, then the bytes.
    void Bytes(std::string_view text) {
        Size(text.size());
        Raw(text);
    }
    // Null becomes the single byte 0, while an empty text becomes five bytes: 1 and then a zero
    // length.
    void OptionalBytes(const std::optional<std::string>& text) {
        U8(text ? 1 : 0);
        if (text) Bytes(*text);
    }
    void Raw(std::string_view bytes) {
        // An empty view may carry a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }

    void Null() override { U8(static_cast<uint8_t>(Tag::Null)); }
    void Bool(bool value) override { U8(static_cast<uint8_t>(value ? Tag::True : Tag::False)); }
    void Int32(int32_t value) override { Tagged(Tag::Int32, static_cast<uint32_t>(value)); }
    void Int64(int64_t value) override { Tagged(Tag::Int64, static_cast<uint64_t>(value)); }
    // The bits are stored unchanged, so NaN and negative zero survive the round trip.
    void Float(float value) override { Tagged(Tag::Float, std::bit_cast<uint32_t>(value)); }
    void Text(std::string_view text) override {
        U8(static_cast<uint8_t>(Tag::String));
        Bytes(text);
    }
    void BeginList(size_t count) override {
        U8(static_cast<uint8_t>(Tag::List));
        Size(count);
    }
    void BeginTable(size_t count) override {
        U8(static_cast<uint8_t>(Tag::Table));
        Size(count);
    }
    // No tag byte, unlike BeginTable: Table(1) and SkipRecord expect a record to start with its
    // bare count.
    void BeginEntries(size_t count) override { Size(count); }

    // Lists and tables recurse, writing elements in iteration order; keys met on the way take
    // their numbers in that same order, which the reader repeats.
    void Value(const JsonValue& value) override {
        switch (value.GetKind()) {
            case JsonKind::Null: return Null();
            case JsonKind::Bool: return Bool(*value.AsBool());
            case JsonKind::Int32: return Int32(*value.AsInt32());
            case JsonKind::Int64: return Int64(*value.AsInt64());
            case JsonKind::UInt64: return Tagged(Tag::UInt64, *value.AsUInt64());
            case JsonKind::Float: return Float(*value.AsFloat());
            case JsonKind::Double: return Tagged(Tag::Double, std::bit_cast<uint64_t>(*value.AsDouble()));
            case JsonKind::String: return Text(*value.AsString());
            case JsonKind::List:
                BeginList(value.AsList()->size());
                for (const JsonValue& element : *value.AsList()) Value(element);
                return;
            case JsonKind::Table:
                U8(static_cast<uint8_t>(Tag::Table));
                return Table(*value.AsTable());
        }
    }
    // Writes no tag itself. Value puts one in front for a nested table, while WriteRequest calls
    // this directly for args, whose presence byte already tells the reader what follows.
    void Table(const JsonTable& table) {
        Size(table.Size());
        for (const auto& [key, entry] : table) {
            Key(key);
            Value(entry);
        }
    }

    // Every object repeats its field names: each name is written once and
    // later referred to by its number plus one; 0 announces a new name.
    void Key(std::string_view key) override { WriteKey(key); }

    // A field table's names get the same numbers in every object of its
    // class, so they are looked up once per table.
    void FieldName(const Requests::FieldTable& fields, size_t index) override {
        // One slot per field of the class, holding the reference to write. Zero can mean "not
        // written yet" because real references are key numbers plus one.
        std::vector<uint32_t>& known = FieldReferences(fields);
        if (known.size() <= index) known.resize(fields.Descriptors().size(), 0);
        if (known[index] != 0) return U32(known[index]);
        // The name may already have a number from another class or a plain table; WriteKey then
        // writes and returns that one, so both paths agree on a single number per text.
        known[index] = WriteKey(fields.Descriptors()[index].name);
    }

    // Drops the unused tail before handing the buffer over.
    std::string Take() {
        m_out.resize(m_size);
        m_size = 0;
        return std::move(m_out);
    }

private:
    // Writes the key; answers the reference that a later use of it writes.
    uint32_t WriteKey(std::string_view key) {
        // The first use of "name" as the very first key writes 0, length 4 and the text, and gives
        // it number 0. The next use writes just the reference 1.
        if (const auto found = m_keys.find(key); found != m_keys.end()) {
            U32(found->second + 1);
            return found->second + 1;
        }
        // Read before the insert, so numbers run 0, 1, 2 and equal the positions at which NewKey
        // appends to the reader's list.
        const auto number = static_cast<uint32_t>(m_keys.size());
        m_keys.emplace(std::string(key), number);
        U32(0);
        Bytes(key);
        return number + 1;
    }

    // A snapshot holds few classes: a short list searched in order.
    std::vector<uint32_t>& FieldReferences(const Requests::FieldTable& fields) {
        // The fields of one object come one after another, so the last table usually matches and
        // the search is skipped.
        if (&fields == m_lastFields) return *m_lastReferences;
        m_lastFields = &fields;
        for (auto& [table, references] : m_fieldReferences) {
            if (table == &fields) return *(m_lastReferences = &references);
        }
        // Adding at the end of a deque leaves references to its elements valid, so
        // m_lastReferences and earlier results stay usable. A vector here could move its elements
        // and break them.
        return *(m_lastReferences = &m_fieldReferences.emplace_back(&fields, std::vector<uint32_t>()).second);
    }

    // Puts the lowest byte first on any host: 0x0102 as 16 bits is stored as 02 01. The memcpy
    // also allows for `at` being unaligned, which it often is after a tag or a text.
    template <typename T>
    static void StoreLittle(char* at, T value) {
        if constexpr (std::endian::native != std::endian::little) {
            for (size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        } else {
            std::memcpy(at, &value, sizeof(T));
        }
    }
    template <typename T>
    void Little(T value) {
        StoreLittle(Room(sizeof(T)), value);
    }
    // A tag byte and its value's fixed-width body, with one check for room.
    template <typename T>
    void Tagged(Tag tag, T value) {
        // The pointer holds only until the next Room call, which may reallocate, so tag and body
        // are claimed together.
        char* at = Room(1 + sizeof(T));
        at[0] = static_cast<char>(tag);
        StoreLittle(at + 1, value);
    }

    // The next `bytes` bytes of the output. The text is kept at least as
    // long as what was written, so most writes are a plain copy.
    char* Room(size_t bytes) {
        // m_size never exceeds the string's length, so the subtraction cannot wrap, and comparing
        // what is left avoids overflow in a sum.
        if (m_out.size() - m_size < bytes) [[unlikely]] Grow(bytes);
        char* at = m_out.data() + m_size;
        m_size += bytes;
        return at;
    }
    // Doubles, or goes straight to the needed length if that is more. With 100 bytes held, 90
    // written and 20 asked for, the result is 200; an empty buffer asked for 4 becomes 4.
    [[gnu::noinline]] void Grow(size_t bytes) { m_out.resize(std::max(2 * m_out.size(), m_size + bytes)); }

    std::string m_out;
    // Bytes written so far; everything in m_out past this point is filler.
    size_t m_size = 0;
    StringMap<uint32_t> m_keys;
    // Matched by the table's address, so a field table must stay in place while the writer is in
    // use.
    std::deque<std::pair<const Requests::FieldTable*, std::vector<uint32_t>>> m_fieldReferences;
    const Requests::FieldTable* m_lastFields = nullptr;
    std::vector<uint32_t>* m_lastReferences = nullptr;
};

// Thrown inside the decoder only; Decode turns it into none.
struct Malformed {};
// Thrown by the direct read of a record that only decoded tables place
// exactly; Decode then reads the whole snapshot through tables.
struct TablesNeeded {};

// Walks the bytes once from front to back; every read goes through TakeBytes, which throws
// Malformed when too few are left. Value and Table build decoded values, while Next, Enter, Leave
// and the typed reads let a field table consume a record directly. Both routes share the position
// and the key list, so they can be mixed within a snapshot.
class ByteReader final : public Requests::FieldRecordReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    uint8_t U8() { return static_cast<uint8_t>(*TakeBytes(1)); }
    uint16_t U16() { return Little<uint16_t>(); }
    uint32_t U32() { return Little<uint32_t>(); }
    int64_t I64() { return static_cast<int64_t>(Little<uint64_t>()); }
    // A count of entries, each at least one byte long.
    size_t Count() override {
        const size_t count = U32();
        // Checked before callers reserve memory: a count of 1000 with 20 bytes left fails here
        // instead of allocating for 1000 entries.
        if (count > Left()) throw Malformed{};
        return count;
    }
    // A length, then the bytes.
    std::string_view BytesView() {
        const size_t size = U32();
        return Take(size);
    }
    std::string Bytes() { return std::string(BytesView()); }
    std::optional<std::string> OptionalBytes() {
        const uint8_t present = U8();
        // A presence byte other than 0 or 1 means damage and is not taken as "present".
        if (present > 1) throw Malformed{};
        if (present == 0) return std::nullopt;
        return Bytes();
    }
    void Expect(std::string_view bytes) {
        if (Take(bytes.size()) != bytes) throw Malformed{};
    }

    // ---- decoded values ----

    JsonValue Value(int depth) {
        // Depth 64 is still read and 65 is refused, which bounds the recursion through Body and
        // Table.
        if (depth > CacheSerializer::MAX_VALUE_DEPTH) throw Malformed{};
        return Body(ReadKind(), depth);
    }
    // `depth` is that of the entries, not of the table itself, so Body passes its own depth plus
    // one.
    JsonTable Table(int depth) {
        const size_t count = Count();
        std::vector<JsonTable::Entry> entries;
        entries.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // The key is read in a statement of its own because the order of evaluation among call
            // arguments is unspecified, and its bytes come before the value's.
            std::string key(Key().text);
            entries.emplace_back(std::move(key), Value(depth));
        }
        return JsonTable::FromEntries(std::move(entries));
    }

    // ---- the direct read of records ----

    // The entries of a top-level record are at depth 1, as Table(1) reads.
    void StartRecord() { m_depth = 0; }
    // A record whose class is not registered: read, checked and dropped.
    void SkipRecord() {
        const size_t count = Count();
        Enter();
        for (size_t i = 0; i < count; ++i) {
            // Keys of a dropped record must still be read: a name first seen here gets its number
            // here, and later records refer to it by that number.
            Key();
            Skip(Next());
        }
        Leave();
    }

    RecordKind Next() override {
        // The direct read checks the same limit as Value, with m_depth kept by the Enter and Leave
        // calls around each nested level. An unpaired call would shift the limit for the rest of
        // the record.
        if (m_depth > CacheSerializer::MAX_VALUE_DEPTH) throw Malformed{};
        return ReadKind();
    }
    // A bool's value sits in its tag, so this answers for the last tag read and must be asked
    // before another one is.
    bool BoolValue() const override { return m_bool; }
    int32_t Int32() override { return static_cast<int32_t>(U32()); }
    int64_t Int64() override { return I64(); }
    float Float() override { return std::bit_cast<float>(U32()); }
    std::string_view Text() override { return BytesView(); }
    void Enter() override { ++m_depth; }
    void Leave() override { --m_depth; }
    EntryKey Key() override {
        const uint32_t reference = U32();
        if (reference == 0) [[unlikely]] return NewKey();
        // References run from 1 to the number of keys seen so far; a higher one points to a key
        // not yet announced.
        if (reference > m_keys.size()) throw Malformed{};
        return EntryKey{reference - 1, m_keys[reference - 1]};
    }
    // Nested values get their depth as an argument from here on, so m_depth is the same
    // afterwards.
    JsonValue Decoded(RecordKind kind) override { return Body(kind, m_depth); }
    void Skip(RecordKind kind) override { SkipBody(kind, m_depth); }
    // Unwinds out of the field table and DecodeSnapshot up to Decode, leaving the reader in the
    // middle of a record.
    [[noreturn]] void NeedsTables() override { throw TablesNeeded{}; }
    // A snapshot holds few classes: a short list searched in order.
    std::vector<int32_t>& FieldsByKey(const Requests::FieldTable& fields) override {
        for (auto& [table, byKey] : m_fieldsByKey) {
            if (table == &fields) return byKey;
        }
        // Held in a deque so that references given out for earlier tables survive this addition.
        return m_fieldsByKey.emplace_back(&fields, std::vector<int32_t>()).second;
    }

    bool AtEnd() const { return m_position == m_bytes.size(); }

private:
    // A key's first use: its text follows, and later uses refer to it.
    [[gnu::noinline]] EntryKey NewKey() {
        // Stores a view, not a copy. The position in the list is the key's number, in step with
        // WriteKey.
        m_keys.push_back(BytesView());
        return EntryKey{static_cast<uint32_t>(m_keys.size() - 1), m_keys.back()};
    }
    RecordKind ReadKind() {
        // By tag, in the order of Tag.
        static constexpr RecordKind KINDS[] = {
            RecordKind::Null,  RecordKind::Bool,   RecordKind::Bool, RecordKind::Int32, RecordKind::Int64, RecordKind::UInt64,
            RecordKind::Float, RecordKind::Double, RecordKind::Text, RecordKind::List,  RecordKind::Table,
        };
        // Catches a tag added at the end without a kind. It cannot see a changed order, so the two
        // lists have to be compared by eye.
        static_assert(std::size(KINDS) == static_cast<size_t>(Tag::Table) + 1);
        const uint8_t tag = U8();
        if (tag >= std::size(KINDS)) [[unlikely]] throw Malformed{};
        // Both bool tags map to the same kind, so this is the one place where their difference is
        // kept.
        m_bool = tag == static_cast<uint8_t>(Tag::True);
        return KINDS[tag];
    }
    // The body of a value at `depth` whose tag was read.
    JsonValue Body(RecordKind kind, int depth) {
        // Each case must take exactly the bytes that the writer put after that tag, since nothing
        // in the stream marks where a value ends.
        switch (kind) {
            case RecordKind::Null: return JsonValue();
            case RecordKind::Bool: return JsonValue(m_bool);
            case RecordKind::Int32: return JsonValue(Int32());
            case RecordKind::Int64: return JsonValue(I64());
            case RecordKind::UInt64: return JsonValue(Little<uint64_t>());
            case RecordKind::Float: return JsonValue(Float());
            case RecordKind::Double: return JsonValue(std::bit_cast<double>(Little<uint64_t>()));
            case RecordKind::Text: return JsonValue(Bytes());
            case RecordKind::List: {
                const size_t count = Count();
                JsonList list;
                list.reserve(count);
                for (size_t i = 0; i < count; ++i) list.push_back(Value(depth + 1));
                return JsonValue(std::move(list));
            }
            case RecordKind::Table: return JsonValue(Table(depth + 1));
        }
        // Reached for a kind outside the enum's names, so every path either returns or throws.
        throw Malformed{};
    }
    // The same checks as Body, keeping nothing but the keys' numbers.
    void SkipBody(RecordKind kind, int depth) {
        // Must advance by the same number of bytes as Body for each kind, or all later reads start
        // in the wrong place. A kind added to one switch belongs in the other.
        switch (kind) {
            case RecordKind::Null:
            case RecordKind::Bool: return;
            case RecordKind::Int32:
            case RecordKind::Float: Take(4); return;
            case RecordKind::Int64:
            case RecordKind::UInt64:
            case RecordKind::Double: Take(8); return;
            case RecordKind::Text: BytesView(); return;
            case RecordKind::List: {
                const size_t count = Count();
                for (size_t i = 0; i < count; ++i) SkipValue(depth + 1);
                return;
            }
            case RecordKind::Table: {
                const size_t count = Count();
                for (size_t i = 0; i < count; ++i) {
                    // The result is dropped, but the call may register a new key that later
                    // references count on.
                    Key();
                    SkipValue(depth + 1);
                }
                return;
            }
        }
    }
    void SkipValue(int depth) {
        if (depth > CacheSerializer::MAX_VALUE_DEPTH) throw Malformed{};
        SkipBody(ReadKind(), depth);
    }

    size_t Left() const { return m_bytes.size() - m_position; }
    const char* TakeBytes(size_t size) {
        // Compares with what is left rather than adding to the position, so a huge size cannot
        // overflow past the check. It also keeps the position within the bytes, on which Left
        // relies.
        if (size > Left()) [[unlikely]] throw Malformed{};
        const char* taken = m_bytes.data() + m_position;
        m_position += size;
        return taken;
    }
    std::string_view Take(size_t size) { return std::string_view(TakeBytes(size), size); }
    template <typename T>
    T Little() {
        const char* taken = TakeBytes(sizeof(T));
        T value = 0;
        if constexpr (std::endian::native != std::endian::little) {
            // The step through uint8_t matters where char is signed: a byte of 0xFF would
            // otherwise spread its sign into the higher bytes.
            for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<uint8_t>(taken[i])) << (8 * i);
        } else {
            std::memcpy(&value, taken, sizeof(T));
        }
        return value;
    }

    std::string_view m_bytes;
    size_t m_position = 0;
    // Views into the bytes, which outlive the reader.
    std::vector<std::string_view> m_keys;
    // Used by the direct read; Value, Table and the skipping calls below SkipBody carry their
    // depth as an argument.
    int m_depth = 0;
    bool m_bool = false;
    std::deque<std::pair<const Requests::FieldTable*, std::vector<int32_t>>> m_fieldsByKey;
};

void WriteIds(ByteWriter& out, const std::vector<std::string>& ids) {
    out.Size(ids.size());
    for (const std::string& id : ids) out.Bytes(id);
}

std::vector<std::string> ReadIds(ByteReader& in) {
    // Count has already limited the size to the bytes left, so the list can be built at full
    // length and then filled.
    std::vector<std::string> ids(in.Count());
    for (std::string& id : ids) id = in.Bytes();
    return ids;
}

// ReadRequest reads these in the same order with no names or tags between them, so a field moved,
// added or removed here shifts everything after it.
void WriteRequest(ByteWriter& out, const Request& request) {
    out.Bytes(request.method);
    out.Bytes(request.endpoint);
    out.Bytes(request.uriObject);
    out.Bytes(request.action);
    out.Bytes(request.requestHash);
    out.I64(request.utcOffset);
    // Keeps missing args apart from an empty table, which would be written as 1 and a zero count.
    out.U8(request.requestData.args ? 1 : 0);
    if (request.requestData.args) out.Table(*request.requestData.args);
    out.I64(request.requestData.time);
    out.Bytes(request.requestData.uri);
    // The flags go with the request: a restored upload exempt from frozen
    // requests must stay exempt, or it is refused at the next start.
    uint8_t flags = 0;
    if (request.cacheToDisk) flags |= CACHE_TO_DISK;
    if (request.retryRequestFromDisk) flags |= RETRY_FROM_DISK;
    if (request.forceDoRequest) flags |= FORCE_DO_REQUEST;
    if (request.ignoreFrozenRequestsFlag) flags |= IGNORE_FROZEN;
    if (request.requireCacheDependencies) flags |= REQUIRE_DEPENDENCIES;
    out.U8(flags);
}

std::shared_ptr<Request> ReadRequest(ByteReader& in) {
    auto request = std::make_shared<Request>();
    request->method = in.Bytes();
    request->endpoint = in.Bytes();
    request->uriObject = in.Bytes();
    request->action = in.Bytes();
    request->requestHash = in.Bytes();
    request->utcOffset = in.I64();
    const uint8_t hasArgs = in.U8();
    if (hasArgs > 1) throw Malformed{};
    // Depth 1 for the entries, the same limit that an object record gets.
    request->requestData.args = hasArgs ? std::optional<JsonTable>(in.Table(1)) : std::nullopt;
    request->requestData.time = in.I64();
    request->requestData.uri = in.Bytes();
    const uint8_t flags = in.U8();
    if ((flags & ~KNOWN_FLAGS) != 0) throw Malformed{};
    request->cacheToDisk = (flags & CACHE_TO_DISK) != 0;
    request->retryRequestFromDisk = (flags & RETRY_FROM_DISK) != 0;
    request->forceDoRequest = (flags & FORCE_DO_REQUEST) != 0;
    request->ignoreFrozenRequestsFlag = (flags & IGNORE_FROZEN) != 0;
    request->requireCacheDependencies = (flags & REQUIRE_DEPENDENCIES) != 0;
    return request;
}

}  // namespace

std::string CacheSerializer::Encode(size_t expectedSize) const {
    ByteWriter out;
    // The size of an earlier snapshot with some room to grow, else about
    // what an object of a few texts and numbers takes.
    constexpr size_t BYTES_PER_OBJECT = 256;
    // An earlier size of 160000 reserves 160000 + 10000 + 4096 = 174096 bytes; with no size known,
    // 100 objects reserve 4096 + 25600 = 29696. A low guess costs a regrowth, and Take trims a
    // high one.
    out.Reserve(expectedSize != 0 ? expectedSize + expectedSize / 16 + 4096
                                  : 4096 + cacheObjects.size() * BYTES_PER_OBJECT);
    out.Raw(MAGIC);
    out.U16(FORMAT_VERSION);

    // Borrows from cacheObjects and typeNames. The type pointer stays valid while typeNames grows,
    // because an unordered_map does not move its elements on a rehash.
    struct Typed {
        const std::string* key;
        Requests::ServerObjectDocument* object;
        const std::string* type;
    };
    // Objects of one class tend to come together: each class's registered
    // name is looked up once.
    std::unordered_map<std::type_index, std::optional<std::string>> typeNames;
    // Gathered in a first pass because the section starts with its count, which must leave out
    // null objects and unregistered classes.
    std::vector<Typed> typed;
    typed.reserve(cacheObjects.size());
    for (const auto& [key, object] : cacheObjects) {
        if (object == nullptr) continue;
        const Requests::ServerObjectDocument& document = *object;
        auto [name, added] = typeNames.try_emplace(std::type_index(typeid(document)));
        // An unregistered class is remembered as none, so it too is looked up once.
        if (added) name->second = ServerObjectFactory::GetObjectType(typeid(document));
        if (name->second) typed.push_back(Typed{&key, object.get(), &*name->second});
    }
    out.Size(typed.size());
    for (const Typed& entry : typed) {
        // Changes the object although Encode is const, since the snapshot holds just a pointer to
        // it. It has to come before SaveTo, which reads the fields.
        entry.object->Populate();
        out.Bytes(*entry.key);
        out.Bytes(*entry.type);
        entry.object->GetFields().SaveTo(*entry.object, out, false);
    }

    out.Size(cacheRequests.size());
    for (const auto& [key, answer] : cacheRequests) {
        out.Bytes(key);
        out.I64(answer.creationTime);
        out.Size(answer.order.size());
        for (const auto& id : answer.order) out.OptionalBytes(id);
        WriteIds(out, answer.hitObjectIDs);
        WriteIds(out, answer.helperObjectIDs);
    }

    out.Size(localCache.size());
    for (const auto& [key, request] : localCache) {
        out.Bytes(key);
        // Each queued request must be non-null here; null entries are dropped in the objects
        // section alone.
        WriteRequest(out, *request);
    }
    return out.Take();
}

// Records go straight into their objects; a snapshot holding a record that
// only decoded tables place exactly is read again through tables.
std::optional<CacheSerializer> CacheSerializer::Decode(std::string_view bytes) {
    try {
        return DecodeSnapshot(bytes, true);
    } catch (const TablesNeeded&) {
        // Starts over at the first byte with a new reader and snapshot, so key numbers and
        // half-filled objects of the abandoned pass do not carry over.
        return DecodeSnapshot(bytes, false);
    }
}

std::optional<CacheSerializer> CacheSerializer::DecodeSnapshot(std::string_view bytes, bool direct) {
    try {
        ByteReader in(bytes);
        in.Expect(MAGIC);
        // An exact match is required: both older and newer versions give none.
        if (in.U16() != FORMAT_VERSION) return std::nullopt;
        CacheSerializer snapshot;

        const size_t objects = in.Count();
        snapshot.cacheObjects.reserve(objects);
        for (size_t i = 0; i < objects; ++i) {
            std::string key = in.Bytes();
            const std::string_view type = in.BytesView();
            std::shared_ptr<Requests::ServerObjectDocument> object;
            if (direct) {
                object = ServerObjectFactory::CreateInstance(type);
                // Resets the depth for each record, whatever the one before it left behind.
                in.StartRecord();
                if (object == nullptr) {
                    in.SkipRecord();
                    continue;
                }
                object->GetFields().LoadFrom(*object, in);
            } else {
                // The table is read before the class is looked up, so the bytes of an unregistered
                // type are consumed and the next object starts in the right place.
                const JsonTable fields = in.Table(1);
                object = ServerObjectFactory::CreateInstance(type);
                if (object == nullptr) continue;
                object->GetFields().Load(*object, fields);
            }
            snapshot.cacheObjects.emplace_back(std::move(key), std::move(object));
        }

        const size_t answers = in.Count();
        for (size_t i = 0; i < answers; ++i) {
            std::string key = in.Bytes();
            ResponseObjectHandler::SavedForm answer;
            answer.creationTime = in.I64();
            answer.order.resize(in.Count());
            for (auto& id : answer.order) id = in.OptionalBytes();
            answer.hitObjectIDs = ReadIds(in);
            answer.helperObjectIDs = ReadIds(in);
            snapshot.cacheRequests.emplace_back(std::move(key), std::move(answer));
        }

        const size_t requests = in.Count();
        for (size_t i = 0; i < requests; ++i) {
            std::string key = in.Bytes();
            snapshot.localCache.emplace_back(std::move(key), ReadRequest(in));
        }
        // Bytes left over mean the sections were misread or something was appended, so the whole
        // snapshot is refused.
        if (!in.AtEnd()) return std::nullopt;
        return snapshot;
    } catch (const Malformed&) {
        // The snapshot built so far is destroyed during unwinding, so callers see a full one or
        // none. TablesNeeded is not caught here and passes on to Decode.
        return std::nullopt;
    }
}

std::string CacheSerializer::Frame(std::string_view encoded) {
    // Unframe reads the length as signed, so anything above the int32 maximum would come back
    // negative and be refused.
    if (encoded.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("the cache is too big for its file");
    }
    const std::string packed = platform::Gzip::Compress(encoded);
    ByteWriter out;
    // The length is that of the unpacked bytes, not of the gzip stream behind it. The writer is
    // used here for its fixed byte order.
    out.U32(static_cast<uint32_t>(encoded.size()));
    std::string framed = out.Take();
    framed += packed;
    return framed;
}

std::optional<std::string> CacheSerializer::Unframe(std::string_view framed) {
    if (framed.size() < 4) return std::nullopt;
    ByteReader in(framed.substr(0, 4));
    // Four bytes of FF read as -1 and are refused before the value is widened to size_t, where it
    // would become enormous.
    const auto size = static_cast<int32_t>(in.U32());
    if (size < 0) return std::nullopt;
    std::optional<std::string> content = platform::Gzip::Decompress(framed.substr(4), static_cast<size_t>(size));
    // A stream that unpacks without error can still be shorter than promised, so the length is
    // compared as well.
    if (!content || content->size() != static_cast<size_t>(size)) return std::nullopt;
    return content;
}

}  // namespace TBServer::Server
