#include "server/cache/CacheSerializer.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "platform/storage/Gzip.h"
#include "server/cache/StringHash.h"
#include "server/objects/ServerObjectFactory.h"

namespace TBServer::Server {

using TBCore::Utils::JsonKind;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr std::string_view MAGIC = "QHCF";

enum class Tag : uint8_t { Null, False, True, Int32, Int64, UInt64, Float, Double, String, List, Table };

enum RequestFlag : uint8_t {
    CACHE_TO_DISK = 1 << 0,
    RETRY_FROM_DISK = 1 << 1,
    FORCE_DO_REQUEST = 1 << 2,
    IGNORE_FROZEN = 1 << 3,
    REQUIRE_DEPENDENCIES = 1 << 4,
};
constexpr uint8_t KNOWN_FLAGS =
    CACHE_TO_DISK | RETRY_FROM_DISK | FORCE_DO_REQUEST | IGNORE_FROZEN | REQUIRE_DEPENDENCIES;

class ByteWriter {
public:
    void U8(uint8_t value) { m_out.push_back(static_cast<char>(value)); }
    void U16(uint16_t value) { Little(value, 2); }
    void U32(uint32_t value) { Little(value, 4); }
    void I64(int64_t value) { Little(static_cast<uint64_t>(value), 8); }
    void Size(size_t size) {
        if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("a list or text is too long");
        U32(static_cast<uint32_t>(size));
    }
    void Text(std::string_view text) {
        Size(text.size());
        m_out.append(text);
    }
    void OptionalText(const std::optional<std::string>& text) {
        U8(text ? 1 : 0);
        if (text) Text(*text);
    }
    void Raw(std::string_view bytes) { m_out.append(bytes); }

    void Value(const JsonValue& value) {
        switch (value.GetKind()) {
            case JsonKind::Null: return U8(static_cast<uint8_t>(Tag::Null));
            case JsonKind::Bool: return U8(static_cast<uint8_t>(*value.AsBool() ? Tag::True : Tag::False));
            case JsonKind::Int32:
                U8(static_cast<uint8_t>(Tag::Int32));
                return U32(static_cast<uint32_t>(*value.AsInt32()));
            case JsonKind::Int64:
                U8(static_cast<uint8_t>(Tag::Int64));
                return I64(*value.AsInt64());
            case JsonKind::UInt64:
                U8(static_cast<uint8_t>(Tag::UInt64));
                return Little(*value.AsUInt64(), 8);
            case JsonKind::Float:
                U8(static_cast<uint8_t>(Tag::Float));
                return U32(std::bit_cast<uint32_t>(*value.AsFloat()));
            case JsonKind::Double:
                U8(static_cast<uint8_t>(Tag::Double));
                return Little(std::bit_cast<uint64_t>(*value.AsDouble()), 8);
            case JsonKind::String:
                U8(static_cast<uint8_t>(Tag::String));
                return Text(*value.AsString());
            case JsonKind::List:
                U8(static_cast<uint8_t>(Tag::List));
                Size(value.AsList()->size());
                for (const JsonValue& element : *value.AsList()) Value(element);
                return;
            case JsonKind::Table:
                U8(static_cast<uint8_t>(Tag::Table));
                return Table(*value.AsTable());
        }
    }
    void Table(const JsonTable& table) {
        Size(table.Size());
        for (const auto& [key, entry] : table) {
            Key(key);
            Value(entry);
        }
    }

    std::string Take() { return std::move(m_out); }

private:
    // Every object repeats its field names: each name is written once and
    // later referred to by its number plus one; 0 announces a new name.
    void Key(const std::string& key) {
        const auto [found, added] = m_keys.try_emplace(key, static_cast<uint32_t>(m_keys.size()));
        if (!added) return U32(found->second + 1);
        U32(0);
        Text(key);
    }

    // Byte by byte into a buffer, which the compiler turns into one store,
    // then appended in one piece.
    void Little(uint64_t value, int bytes) {
        char buffer[8];
        for (int i = 0; i < 8; ++i) buffer[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        m_out.append(buffer, static_cast<size_t>(bytes));
    }

    std::string m_out;
    StringMap<uint32_t> m_keys;
};

// Thrown inside the decoder only; Decode turns it into none.
struct Malformed {};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
    uint16_t U16() { return static_cast<uint16_t>(Little(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Little(4)); }
    int64_t I64() { return static_cast<int64_t>(Little(8)); }
    // A count of entries, each at least one byte long.
    size_t Count() {
        const size_t count = U32();
        if (count > Left()) throw Malformed{};
        return count;
    }
    std::string Text() {
        const size_t size = U32();
        return std::string(Take(size));
    }
    std::optional<std::string> OptionalText() {
        const uint8_t present = U8();
        if (present > 1) throw Malformed{};
        if (present == 0) return std::nullopt;
        return Text();
    }
    void Expect(std::string_view bytes) {
        if (Take(bytes.size()) != bytes) throw Malformed{};
    }

    JsonValue Value(int depth) {
        if (depth > CacheSerializer::MAX_VALUE_DEPTH) throw Malformed{};
        switch (static_cast<Tag>(U8())) {
            case Tag::Null: return JsonValue();
            case Tag::False: return JsonValue(false);
            case Tag::True: return JsonValue(true);
            case Tag::Int32: return JsonValue(static_cast<int32_t>(U32()));
            case Tag::Int64: return JsonValue(I64());
            case Tag::UInt64: return JsonValue(static_cast<uint64_t>(Little(8)));
            case Tag::Float: return JsonValue(std::bit_cast<float>(U32()));
            case Tag::Double: return JsonValue(std::bit_cast<double>(Little(8)));
            case Tag::String: return JsonValue(Text());
            case Tag::List: {
                const size_t count = Count();
                JsonList list;
                list.reserve(count);
                for (size_t i = 0; i < count; ++i) list.push_back(Value(depth + 1));
                return JsonValue(std::move(list));
            }
            case Tag::Table: return JsonValue(Table(depth + 1));
        }
        throw Malformed{};
    }
    JsonTable Table(int depth) {
        const size_t count = Count();
        std::vector<JsonTable::Entry> entries;
        entries.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            std::string key = Key();
            entries.emplace_back(std::move(key), Value(depth));
        }
        return JsonTable::FromEntries(std::move(entries));
    }
    std::string Key() {
        const uint32_t reference = U32();
        if (reference == 0) {
            m_keys.push_back(Text());
            return m_keys.back();
        }
        if (reference > m_keys.size()) throw Malformed{};
        return m_keys[reference - 1];
    }

    bool AtEnd() const { return m_position == m_bytes.size(); }

private:
    size_t Left() const { return m_bytes.size() - m_position; }
    std::string_view Take(size_t size) {
        if (size > Left()) throw Malformed{};
        const std::string_view taken = m_bytes.substr(m_position, size);
        m_position += size;
        return taken;
    }
    uint64_t Little(int bytes) {
        const std::string_view taken = Take(static_cast<size_t>(bytes));
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(taken[i])) << (8 * i);
        return value;
    }

    std::string_view m_bytes;
    size_t m_position = 0;
    std::vector<std::string> m_keys;
};

void WriteIds(ByteWriter& out, const std::vector<std::string>& ids) {
    out.Size(ids.size());
    for (const std::string& id : ids) out.Text(id);
}

std::vector<std::string> ReadIds(ByteReader& in) {
    std::vector<std::string> ids(in.Count());
    for (std::string& id : ids) id = in.Text();
    return ids;
}

void WriteRequest(ByteWriter& out, const Request& request) {
    out.Text(request.method);
    out.Text(request.endpoint);
    out.Text(request.uriObject);
    out.Text(request.action);
    out.Text(request.requestHash);
    out.I64(request.utcOffset);
    out.U8(request.requestData.args ? 1 : 0);
    if (request.requestData.args) out.Table(*request.requestData.args);
    out.I64(request.requestData.time);
    out.Text(request.requestData.uri);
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
    request->method = in.Text();
    request->endpoint = in.Text();
    request->uriObject = in.Text();
    request->action = in.Text();
    request->requestHash = in.Text();
    request->utcOffset = in.I64();
    const uint8_t hasArgs = in.U8();
    if (hasArgs > 1) throw Malformed{};
    request->requestData.args = hasArgs ? std::optional<JsonTable>(in.Table(1)) : std::nullopt;
    request->requestData.time = in.I64();
    request->requestData.uri = in.Text();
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

std::string CacheSerializer::Encode() const {
    ByteWriter out;
    out.Raw(MAGIC);
    out.U16(FORMAT_VERSION);

    struct Typed {
        const std::string* key;
        Requests::ServerObjectDocument* object;
        std::string type;
    };
    std::vector<Typed> typed;
    typed.reserve(cacheObjects.size());
    for (const auto& [key, object] : cacheObjects) {
        if (object == nullptr) continue;
        const Requests::ServerObjectDocument& document = *object;
        std::optional<std::string> type = ServerObjectFactory::GetObjectType(typeid(document));
        if (type) typed.push_back(Typed{&key, object.get(), std::move(*type)});
    }
    out.Size(typed.size());
    for (const Typed& entry : typed) {
        entry.object->Populate();
        out.Text(*entry.key);
        out.Text(entry.type);
        out.Table(entry.object->GetFields().Save(*entry.object));
    }

    out.Size(cacheRequests.size());
    for (const auto& [key, answer] : cacheRequests) {
        out.Text(key);
        out.I64(answer.creationTime);
        out.Size(answer.order.size());
        for (const auto& id : answer.order) out.OptionalText(id);
        WriteIds(out, answer.hitObjectIDs);
        WriteIds(out, answer.helperObjectIDs);
    }

    out.Size(localCache.size());
    for (const auto& [key, request] : localCache) {
        out.Text(key);
        WriteRequest(out, *request);
    }
    return out.Take();
}

std::optional<CacheSerializer> CacheSerializer::Decode(std::string_view bytes) {
    try {
        ByteReader in(bytes);
        in.Expect(MAGIC);
        if (in.U16() != FORMAT_VERSION) return std::nullopt;
        CacheSerializer snapshot;

        const size_t objects = in.Count();
        for (size_t i = 0; i < objects; ++i) {
            std::string key = in.Text();
            const std::string type = in.Text();
            const JsonTable fields = in.Table(1);
            auto object = ServerObjectFactory::CreateInstance(type);
            if (object == nullptr) continue;
            object->GetFields().Load(*object, fields);
            snapshot.cacheObjects.emplace_back(std::move(key), std::move(object));
        }

        const size_t answers = in.Count();
        for (size_t i = 0; i < answers; ++i) {
            std::string key = in.Text();
            ResponseObjectHandler::SavedForm answer;
            answer.creationTime = in.I64();
            answer.order.resize(in.Count());
            for (auto& id : answer.order) id = in.OptionalText();
            answer.hitObjectIDs = ReadIds(in);
            answer.helperObjectIDs = ReadIds(in);
            snapshot.cacheRequests.emplace_back(std::move(key), std::move(answer));
        }

        const size_t requests = in.Count();
        for (size_t i = 0; i < requests; ++i) {
            std::string key = in.Text();
            snapshot.localCache.emplace_back(std::move(key), ReadRequest(in));
        }
        if (!in.AtEnd()) return std::nullopt;
        return snapshot;
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

std::string CacheSerializer::Frame(std::string_view encoded) {
    if (encoded.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("the cache is too big for its file");
    }
    ByteWriter out;
    out.U32(static_cast<uint32_t>(encoded.size()));
    out.Raw(platform::Gzip::Compress(encoded));
    return out.Take();
}

std::optional<std::string> CacheSerializer::Unframe(std::string_view framed) {
    if (framed.size() < 4) return std::nullopt;
    ByteReader in(framed.substr(0, 4));
    const auto size = static_cast<int32_t>(in.U32());
    if (size < 0) return std::nullopt;
    std::optional<std::string> content = platform::Gzip::Decompress(framed.substr(4), static_cast<size_t>(size));
    if (!content || content->size() != static_cast<size_t>(size)) return std::nullopt;
    return content;
}

}  // namespace TBServer::Server
