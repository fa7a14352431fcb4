#include "server/server/AnswerEnvelope.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/utils/json/JSON.h"
#include "core/utils/json/Utf8.h"

namespace TBServer::Server {

namespace {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

std::optional<JsonTable> DecodeObject(std::string_view text) {
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(text, success);
    if (!success || !decoded.IsTable()) return std::nullopt;
    return std::move(*decoded.AsTable());
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

// Eight bytes at a time: the first that is a quote, a backslash or outside
// ASCII, or 8 when there is none.
size_t FirstSpecialByte(const char* p) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGHS = 0x8080808080808080ull;
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t quotes = word ^ (ONES * '"');
    const uint64_t slashes = word ^ (ONES * '\\');
    const uint64_t flags = (((quotes - ONES) & ~quotes) | ((slashes - ONES) & ~slashes) | word) & HIGHS;
    if (flags == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<size_t>(std::countr_zero(flags)) / 8;
    } else {
        return static_cast<size_t>(std::countl_zero(flags)) / 8;
    }
}

// The text of a string that starts at `pos`, just past its opening quote,
// with its escapes undone, and `pos` moved past its closing quote. None for
// a string the general reader must read: a \u escape or an unknown one, a
// byte that starts no UTF-8 character, or a string that never ends.
std::optional<std::string> ReadSimpleString(std::string_view text, size_t& pos) {
    std::string out;
    out.reserve(text.size() - pos);
    const char* const data = text.data();
    size_t run = pos;
    size_t at = pos;
    while (true) {
        while (at + 8 <= text.size()) {
            const size_t plain = FirstSpecialByte(data + at);
            at += plain;
            if (plain < 8) break;
        }
        if (at >= text.size()) return std::nullopt;
        const auto c = static_cast<unsigned char>(data[at]);
        if (c >= 0x80) {
            size_t next = at;
            if (TBCore::Utils::Utf8::DecodeOne(text, next) == TBCore::Utils::Utf8::REPLACEMENT_CHARACTER &&
                next == at + 1) {
                return std::nullopt;
            }
            at = next;
            continue;
        }
        if (c != '"' && c != '\\') {
            ++at;
            continue;
        }
        out.append(data + run, at - run);
        if (c == '"') {
            pos = at + 1;
            return out;
        }
        if (at + 1 >= text.size()) return std::nullopt;
        switch (data[at + 1]) {
            case '"':
            case '\\':
            case '/': out += data[at + 1]; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return std::nullopt;
        }
        at += 2;
        run = at;
    }
}

// The body's usual form, {"response": text} and nothing more, read in one
// pass; none for any other form, which the general reader then reads.
std::optional<std::string> PlainResponseText(std::string_view body) {
    constexpr std::string_view KEY = "\"response\"";
    size_t pos = SkipBlanks(body, 0);
    if (pos >= body.size() || body[pos] != '{') return std::nullopt;
    pos = SkipBlanks(body, pos + 1);
    if (body.substr(pos, KEY.size()) != KEY) return std::nullopt;
    pos = SkipBlanks(body, pos + KEY.size());
    if (pos >= body.size() || body[pos] != ':') return std::nullopt;
    pos = SkipBlanks(body, pos + 1);
    if (pos >= body.size() || body[pos] != '"') return std::nullopt;
    ++pos;
    std::optional<std::string> text = ReadSimpleString(body, pos);
    if (!text) return std::nullopt;
    pos = SkipBlanks(body, pos);
    if (pos >= body.size() || body[pos] != '}') return std::nullopt;
    return text;
}

std::optional<int32_t> AsInt32(const JsonValue* value) {
    if (value == nullptr || !value->IsInteger()) return std::nullopt;
    const std::optional<int64_t> wide = value->ToInt64();
    if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*wide);
}

std::optional<std::string> AsText(const JsonValue* value) {
    if (value == nullptr || !value->IsString()) return std::nullopt;
    return *value->AsString();
}

}  // namespace

AnswerEnvelope AnswerEnvelope::Decode(std::string_view body) {
    AnswerEnvelope envelope;
    if (const std::optional<std::string> text = PlainResponseText(body)) {
        std::optional<JsonTable> inner = DecodeObject(*text);
        if (!inner) return envelope;
        envelope.form = Form::Answer;
        envelope.inner = std::move(*inner);
        return envelope;
    }
    std::optional<JsonTable> outer = DecodeObject(body);
    if (!outer) return envelope;
    if (outer->Contains("message")) {
        envelope.form = Form::Failure;
        envelope.failureCode = AsInt32(outer->Find("status")).value_or(-1);
        envelope.failureMessage = AsText(outer->Find("message"));
        return envelope;
    }
    const JsonValue* response = outer->Find("response");
    if (response == nullptr || !response->IsString()) return envelope;
    std::optional<JsonTable> inner = DecodeObject(*response->AsString());
    if (!inner) return envelope;
    envelope.form = Form::Answer;
    envelope.inner = std::move(*inner);
    return envelope;
}

int32_t AnswerEnvelope::StatusCode(const JsonTable& inner) {
    const JsonValue* status = inner.Find("status");
    if (status == nullptr || !status->IsTable()) return -1;
    return AsInt32(status->Find("code")).value_or(-1);
}

std::optional<std::string> AnswerEnvelope::StatusMessage(const JsonTable& inner) {
    const JsonValue* status = inner.Find("status");
    if (status == nullptr) return std::nullopt;
    return AsText(status->Find("message"));
}

const JsonTable* AnswerEnvelope::Resources(const JsonTable& inner) {
    const JsonValue* resources = inner.Find("resources");
    return resources == nullptr ? nullptr : resources->AsTable();
}

std::optional<int64_t> AnswerEnvelope::ServerTime(const JsonTable& inner) {
    const JsonValue* time = inner.Find("time");
    if (time == nullptr || !time->IsInteger()) return std::nullopt;
    return time->ToInt64();
}

bool AnswerEnvelope::IsSuccessCode(int32_t code) { return code == 200 || code == 201 || code == 203 || code == 205; }

}  // namespace TBServer::Server
