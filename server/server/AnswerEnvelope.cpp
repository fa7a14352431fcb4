#include "server/server/AnswerEnvelope.h"

#include <bit>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What a one-letter escape after a backslash stands for; 0 for "u" and for
// anything that is no escape.
inline char ShortEscape(char escaped) {
    switch (escaped) {
        case '"':
        case '\\':
        case '/': return escaped;
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return 0;
    }
}

size_t SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

#if defined(__SSE2__)
// Where the bulk of a string ends, told by UnescapeBulk.
enum class BulkEnd { Continue, Closed, Declined };

// The bulk of the string, up to 32 bytes before the text's end, one block
// of 16 at a time: the block's quotes, backslashes and bytes outside ASCII
// are found at once, and the plain runs between them copied 16 bytes at a
// time from where each starts, so that one escape does not wait on the
// look for the next. `at` is the next byte to copy, `length` the bytes
// written; a closing quote ends it with `at` just past it.
BulkEnd UnescapeBulk(std::string_view text, size_t& at, char* written, size_t& length) {
    constexpr size_t BLOCK = 16;
    const char* const data = text.data();
    const auto copy = [&](size_t from, size_t count) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(written + length),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from)));
        length += count;
    };
    for (size_t block = at; block + 2 * BLOCK <= text.size(); block += BLOCK) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
            bytes);
        // Bytes before `at` were taken already, as escapes or characters.
        auto specials = static_cast<uint32_t>(_mm_movemask_epi8(special)) & (~uint32_t{0} << (at - block));
        while (specials != 0) {
            const size_t place = block + static_cast<size_t>(std::countr_zero(specials));
            copy(at, place - at);
            at = place;
            const char c = data[place];
            if (c == '"') {
                at = place + 1;
                return BulkEnd::Closed;
            }
            if (c == '\\') {
                const char plain = ShortEscape(data[place + 1]);
                if (plain == 0) return BulkEnd::Declined;
                written[length++] = plain;
                at = place + 2;
            } else {
                size_t next = place;
                if (TBCore::Utils::Utf8::DecodeOne(text, next) == TBCore::Utils::Utf8::REPLACEMENT_CHARACTER &&
                    next == place + 1) {
                    return BulkEnd::Declined;
                }
                while (at < next) written[length++] = data[at++];
            }
            specials &= ~uint32_t{0} << (at - block);
        }
        if (at < block + BLOCK) {
            copy(at, block + BLOCK - at);
            at = block + BLOCK;
        }
    }
    return BulkEnd::Continue;
}
#endif

// The text of a string that starts at `pos`, just past its opening quote,
// with its escapes undone, and `pos` moved past its closing quote. None for
// a string the general reader must read: a \u escape or an unknown one, a
// byte that starts no UTF-8 character, or a string that never ends.
// Escapes come every few bytes in an answer carried as text, so the bytes go
// over a block at a time, each block stored whole before the look for its
// first quote, backslash or byte outside ASCII; the room has a block to
// spare for that. Kept out of line, so that its loop keeps its places in
// registers.
[[gnu::noinline]] std::optional<std::string> ReadSimpleString(std::string_view text, size_t& pos) {
    constexpr size_t BLOCK = 16;
    std::string out(text.size() - pos + BLOCK, '\0');
    char* const written = out.data();
    const char* const data = text.data();
    const size_t size = text.size();
    size_t length = 0;
    size_t at = pos;
#if defined(__SSE2__)
    switch (UnescapeBulk(text, at, written, length)) {
        case BulkEnd::Closed:
            out.resize(length);
            pos = at;
            return out;
        case BulkEnd::Declined: return std::nullopt;
        case BulkEnd::Continue: break;
    }
#endif
    while (true) {
#if defined(__SSE2__)
        if (at + BLOCK <= size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(written + length), bytes);
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                bytes);
            const auto flags = static_cast<unsigned>(_mm_movemask_epi8(special));
            if (flags == 0) {
                at += BLOCK;
                length += BLOCK;
                continue;
            }
            const auto plain = static_cast<size_t>(std::countr_zero(flags));
            at += plain;
            length += plain;
        } else
#endif
        {
            while (at < size) {
                const auto c = static_cast<unsigned char>(data[at]);
                if (c == '"' || c == '\\' || c >= 0x80) break;
                written[length++] = data[at++];
            }
            if (at >= size) return std::nullopt;
        }
        const char c = data[at];
        // The usual escape first: a quote, backslash or slash stands for itself.
        if (c == '\\') {
            if (at + 1 >= size) return std::nullopt;
            const char plain = ShortEscape(data[at + 1]);
            if (plain == 0) return std::nullopt;
            written[length++] = plain;
            at += 2;
            continue;
        }
        if (c == '"') {
            out.resize(length);
            pos = at + 1;
            return out;
        }
        size_t next = at;
        if (TBCore::Utils::Utf8::DecodeOne(text, next) == TBCore::Utils::Utf8::REPLACEMENT_CHARACTER &&
            next == at + 1) {
            return std::nullopt;
        }
        while (at < next) written[length++] = data[at++];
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
    AnswerEnvelope envelope = DecodeOuter(body);
    envelope.ReadInner();
    return envelope;
}

void AnswerEnvelope::ReadInner() {
    if (form != Form::AnswerText) return;
    std::optional<JsonTable> decoded = DecodeObject(innerText);
    innerText = std::string();
    form = decoded ? Form::Answer : Form::Unreadable;
    if (decoded) inner = std::move(*decoded);
}

AnswerEnvelope AnswerEnvelope::DecodeOuter(std::string_view body) {
    AnswerEnvelope envelope;
    if (std::optional<std::string> text = PlainResponseText(body)) {
        envelope.form = Form::AnswerText;
        envelope.innerText = std::move(*text);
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
    JsonValue* response = outer->Find("response");
    if (response == nullptr || !response->IsString()) return envelope;
    envelope.form = Form::AnswerText;
    envelope.innerText = std::move(*response->AsString());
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
