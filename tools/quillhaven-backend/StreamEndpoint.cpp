/*
 * Plays a data stream over plain-text calls and keeps its records in a file, one JSON object per
 * line. Put and Post both reduce a record to canonical text and pass it to Keep, which uses the
 * MD5 of that text to tell new records from duplicates. Put judges records one by one, while Post
 * refuses the whole body if one record is bad. The set of known keys is filled from the file on
 * first use and is guarded, like the file, by one mutex.
 */
#include "tools/quillhaven-backend/StreamEndpoint.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "core/utils/json/JsonSerializer.h"
#include "platform/cloud/HttpDataStream.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Hash.h"

namespace backend {

using platform::cloud::HttpDataStreamService;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* TEXT_TYPE = "text/plain; charset=utf-8";

RawReply Reply(int status, std::string body) {
    return RawReply{StreamEndpoint::NAME, status, TEXT_TYPE, std::move(body)};
}

// Each byte gives two lowercase hex digits, high half first, so a key has 32 characters.
std::string KeyOf(const std::string& canonical) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string key;
    for (const uint8_t byte : platform::Hash::Md5(canonical)) {
        key += HEX[byte >> 4];
        key += HEX[byte & 0x0F];
    }
    return key;
}

// Splitting on whitespace also drops a carriage return at the line's end. A value containing a
// space must arrive percent-encoded, or it counts as two words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(std::move(word));
    return words;
}

// The end of the JSON object that starts at `start`, just past its closing
// brace; none when the object does not close.
std::optional<size_t> ObjectEnd(std::string_view text, size_t start) {
    // Braces and brackets share one depth count, and those inside strings are skipped. In
    // {"a":"}"}x the brace at index 6 is text and the one at index 8 closes the object, so the
    // result is 9. Mismatched pairs such as {] pass here; judging the syntax is left to the
    // decoder.
    int depth = 0;
    bool inText = false;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string.
                ++i;
            } else if (c == '"') {
                inText = false;
            }
            continue;
        }
        if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
            if (depth < 0) return std::nullopt;
        }
    }
    return std::nullopt;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

StreamEndpoint::StreamEndpoint(std::optional<std::filesystem::path> dataFolder) : m_dataFolder(std::move(dataFolder)) {}

std::optional<RawReply> StreamEndpoint::Answer(const std::string& method, const std::vector<std::string>& segments,
                                               const std::string& body) {
    if (segments.empty() || segments.front() != NAME) return std::nullopt;
    // The methods below dereference the data folder without testing it, so this check must come
    // before they are called.
    if (!m_dataFolder) return Reply(404, "no stream without a data folder\n");
    if (method != "POST") return Reply(405, "method not allowed\n");
    if (segments.size() == 2 && segments[1] == "describe") return Describe(body);
    if (segments.size() == 2 && segments[1] == "put") return Put(body);
    if (segments.size() == 3 && segments[1] == "post") return Post(body);
    return Reply(404, "unknown stream call\n");
}

std::optional<std::string> StreamEndpoint::CanonicalRecord(std::string_view text) {
    bool success = false;
    const JsonValue record = JsonSerializer::JsonDecode(text, success);
    if (!success || !record.IsTable() || record.AsTable()->Empty()) return std::nullopt;
    // The decoder ignores what follows the value; a record is the object alone.
    const size_t start = text.find_first_not_of(" \t\r\n");
    const std::optional<size_t> end = start == std::string_view::npos ? std::nullopt : ObjectEnd(text, start);
    // Only whitespace may follow the object: {"a":1} x ends at 7 and is refused for the x.
    if (!end || text.substr(*end).find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
    // Encoding the decoded value removes differences in spacing, so {"a":1} and { "a" : 1 } count
    // as the same record. The encoded text must stay on one line, since the records file is read
    // back line by line.
    return JsonSerializer::JsonEncode(record);
}

// {"a":1}{"b":2} gives two strings, with or without whitespace between them. Blank text gives an
// empty list, while anything other than an object in the sequence refuses it all.
std::optional<std::vector<std::string>> StreamEndpoint::SplitObjects(std::string_view text) {
    std::vector<std::string> objects;
    size_t at = 0;
    while (true) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at == text.size()) return objects;
        if (text[at] != '{') return std::nullopt;
        const std::optional<size_t> end = ObjectEnd(text, at);
        if (!end) return std::nullopt;
        objects.emplace_back(text.substr(at, *end - at));
        at = *end;
    }
}

// Lines may come in any order and blank ones are skipped. If "stream" or "identity-pool" is
// repeated, the last one holds. An unknown word or a wrong number of values refuses the whole
// call.
std::optional<StreamEndpoint::StreamCall> StreamEndpoint::ReadCall(const std::string& body) {
    StreamCall call;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        std::vector<std::string> values;
        for (size_t i = 1; i < words.size(); ++i) {
            std::optional<std::string> value = HttpDataStreamService::PercentDecode(words[i]);
            if (!value) return std::nullopt;
            values.push_back(std::move(*value));
        }
        if (words[0] == "identity-pool" && values.size() == 1) {
            call.identityPool = std::move(values[0]);
        } else if (words[0] == "stream" && values.size() == 1) {
            call.stream = std::move(values[0]);
        } else if (words[0] == "record" && values.size() == 3) {
            call.records.push_back(std::move(values));
        } else {
            return std::nullopt;
        }
    }
    return call;
}

RawReply StreamEndpoint::Describe(const std::string& body) const {
    const std::optional<StreamCall> call = ReadCall(body);
    if (!call || call->stream.empty()) return Reply(400, "a description needs a stream\n");
    if (call->identityPool.empty()) return Reply(403, "no identity pool\n");
    std::ifstream in(*m_dataFolder / SHARDS_FILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const JsonValue shards = JsonSerializer::JsonDecode(text.str());
    // A shards document that is not an object is treated as one without streams, so the answer is
    // 404.
    const JsonValue* keys = shards.IsTable() ? shards.Find(call->stream) : nullptr;
    if (keys == nullptr || !keys->IsList()) return Reply(404, "unknown stream\n");
    std::string answer;
    size_t index = 0;
    for (const JsonValue& key : *keys->AsList()) {
        // Entries that are not text are passed over without using up a number: ["a", 5, "b"] gives
        // shard-0 for "a" and shard-1 for "b".
        if (!key.IsString()) continue;
        answer += "shard shard-" + std::to_string(index++) + " " + HttpDataStreamService::PercentEncode(*key.AsString()) +
                  "\n";
    }
    return Reply(200, std::move(answer));
}

RawReply StreamEndpoint::Put(const std::string& body) {
    const std::optional<StreamCall> call = ReadCall(body);
    if (!call || call->stream.empty()) return Reply(400, "a put needs a stream\n");
    if (call->identityPool.empty()) return Reply(403, "no identity pool\n");
    std::string answer;
    // One answer line is written per record, in the order sent, so the sender can match them by
    // position. A bad record does not stop those after it. Only the third value, the Base64 data,
    // is used.
    for (const std::vector<std::string>& record : call->records) {
        const std::optional<std::string> data = platform::Base64::Decode(record[2]);
        // A record is one JSON object followed by a line feed.
        std::optional<std::string> canonical;
        // The emptiness test must come before back(), which needs at least one character. The line
        // feed is cut off here, as Keep writes its own.
        if (data && !data->empty() && data->back() == '\n') {
            canonical = CanonicalRecord(std::string_view(*data).substr(0, data->size() - 1));
        }
        if (!canonical) {
            answer += "failed " + HttpDataStreamService::PercentEncode("not one JSON record") + "\n";
            continue;
        }
        answer += (Keep(*canonical) ? "stored " : "duplicate ") + KeyOf(*canonical) + "\n";
    }
    return Reply(200, std::move(answer));
}

RawReply StreamEndpoint::Post(const std::string& body) {
    const std::optional<std::string> text = HttpDataStreamService::PercentDecode(body);
    const std::optional<std::vector<std::string>> objects = text ? SplitObjects(*text) : std::nullopt;
    if (!objects) return Reply(400, "the records are not JSON objects one after the other\n");
    // All records are made canonical before the first is kept, so a refused body leaves the file
    // and the keys unchanged.
    std::vector<std::string> records;
    for (const std::string& object : *objects) {
        std::optional<std::string> canonical = CanonicalRecord(object);
        if (!canonical) return Reply(400, "a record is not a JSON object with entries\n");
        records.push_back(std::move(*canonical));
    }
    int stored = 0;
    for (const std::string& record : records) stored += Keep(record) ? 1 : 0;
    // For three records of which two are equal, the answer is "stored 2 duplicate 1".
    return Reply(200, "stored " + std::to_string(stored) + " duplicate " +
                          std::to_string(static_cast<int>(records.size()) - stored) + "\n");
}

// The lock spans the lookup and the append, so a record arriving twice at once is stored once and
// lines do not mix. The stream is declared after the lock and therefore closes, writing out its
// buffer, before the lock is released.
bool StreamEndpoint::Keep(const std::string& canonical) {
    const std::lock_guard lock(m_mutex);
    // The keys must be loaded before the insert, or a record kept by an earlier run would count as
    // new.
    LoadKeys();
    if (!m_keys.insert(KeyOf(canonical)).second) return false;
    std::ofstream out(*m_dataFolder / RECORDS_FILE, std::ios::binary | std::ios::app);
    out << canonical << '\n';
    return true;
}

// The records kept by an earlier run of the peer count too.
void StreamEndpoint::LoadKeys() {
    // Runs with the mutex already held by Keep. The file is read once per object, so later outside
    // changes to it are not noticed.
    if (m_keysLoaded) return;
    m_keysLoaded = true;
    std::ifstream in(*m_dataFolder / RECORDS_FILE, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The line is hashed as it stands. It matches because Keep wrote the canonical text and,
        // in binary mode, a bare line feed; a line edited by hand with other spacing would get a
        // different key.
        if (!line.empty()) m_keys.insert(KeyOf(line));
    }
}

}  // namespace backend
