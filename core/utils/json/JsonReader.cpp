#include "core/utils/json/JsonReader.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/utils/json/JsonSerializer.h"
#include "core/utils/json/Utf8.h"

namespace TBCore::Utils {

namespace {

using S = JsonSerializer;

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Texts count in UTF-16 code units where the grammar counts characters: a
// well-formed UTF-8 sequence is one unit, or two beyond the basic plane; any
// other byte counts as one unit on its own.
struct Sequence {
    size_t bytes;
    size_t units;
};

Sequence SequenceAt(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
        length = 2;
    }
    if (pos + length > text.size()) return {1, 1};
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return {1, 1};
    }
    return {length, length == 4 ? 2u : 1u};
}

// The decimal exponent of the first significant digit of a float text, plus
// its written exponent: below zero the value's magnitude is below one.
bool MagnitudeBelowOne(std::string_view text) {
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    int64_t exponent = 0;
    bool seenDigit = false;
    bool afterPoint = false;
    int64_t integerDigits = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            afterPoint = true;
        } else if (afterPoint) {
            if (!seenDigit) --exponent;
            if (text[i] != '0') seenDigit = true;
        } else if (seenDigit || text[i] != '0') {
            seenDigit = true;
            ++integerDigits;
        }
    }
    if (integerDigits > 0) exponent = integerDigits - 1;
    int64_t written = 0;
    bool negative = false;
    for (++i; i < text.size(); ++i) {
        if (text[i] == '-') negative = true;
        if (text[i] >= '0' && text[i] <= '9' && written < INT32_MAX) written = written * 10 + (text[i] - '0');
    }
    return exponent + (negative ? -written : written) < 0;
}

JsonValue ParseFloatText(std::string_view text, bool& ok) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || (error != std::errc() && error != std::errc::result_out_of_range)) {
        ok = false;
        return 0.0f;
    }
    if (error == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too big to hold does not convert.
        if (!MagnitudeBelowOne(text)) {
            ok = false;
            return 0.0f;
        }
        return text[0] == '-' ? -0.0f : 0.0f;
    }
    return value;
}

template <typename Int>
bool ParseIntegerText(std::string_view text, Int& value) {
    value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        value = 0;
        return false;
    }
    return true;
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : m_text(text) {
    m_buffer.reserve(S::BUILDER_CAPACITY);
}

JsonValue JsonReader::ParseValue() {
    switch (LookAhead()) {
        case S::TOKEN_STRING: return ParseString();
        case S::TOKEN_NUMBER: return ParseNumber();
        case S::TOKEN_CURLY_OPEN: return ParseObject();
        case S::TOKEN_SQUARED_OPEN: return ParseArray();
        case S::TOKEN_TRUE: NextToken(); return true;
        case S::TOKEN_FALSE: NextToken(); return false;
        case S::TOKEN_NULL: NextToken(); return JsonValue();
        default: return Fail();
    }
}

void JsonReader::SkipWhitespace() {
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++m_pos;
    }
}

int JsonReader::NextToken() {
    // The token at a position never changes, so a look-ahead's result is
    // reused rather than scanned again.
    if (m_pos == m_peekStart) {
        m_pos = m_peekEnd;
        return m_peekToken;
    }
    SkipWhitespace();
    if (m_pos == m_text.size()) return S::TOKEN_NONE;
    const char c = m_text[m_pos];
    switch (c) {
        case '{': ++m_pos; return S::TOKEN_CURLY_OPEN;
        case '}': ++m_pos; return S::TOKEN_CURLY_CLOSE;
        case '[': ++m_pos; return S::TOKEN_SQUARED_OPEN;
        case ']': ++m_pos; return S::TOKEN_SQUARED_CLOSE;
        case ':': ++m_pos; return S::TOKEN_COLON;
        case ',': ++m_pos; return S::TOKEN_COMMA;
        case '"': ++m_pos; return S::TOKEN_STRING;
        default: break;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        ++m_pos;
        return S::TOKEN_NUMBER;
    }
    // Keywords match as prefixes: "truex" is true followed by x.
    const std::string_view rest = m_text.substr(m_pos);
    if (rest.starts_with("false")) {
        m_pos += 5;
        return S::TOKEN_FALSE;
    }
    if (rest.starts_with("true")) {
        m_pos += 4;
        return S::TOKEN_TRUE;
    }
    if (rest.starts_with("null")) {
        m_pos += 4;
        return S::TOKEN_NULL;
    }
    return S::TOKEN_NONE;
}

int JsonReader::LookAhead() {
    const size_t saved = m_pos;
    const int token = NextToken();
    m_peekStart = saved;
    m_peekEnd = m_pos;
    m_peekToken = token;
    m_pos = saved;
    return token;
}

JsonValue JsonReader::Fail(JsonValue result) {
    m_success = false;
    return result;
}

// Members and elements gather on a stack shared by every level, and each
// container is built once at its close with its exact size, rather than
// growing step by step.
JsonValue JsonReader::ParseObject() {
    if (m_depth >= S::MAX_NESTING_DEPTH) return Fail();
    ++m_depth;
    NextToken();
    const size_t first = m_entryStack.size();
    while (true) {
        const int token = LookAhead();
        if (token == S::TOKEN_NONE) return Fail();
        if (token == S::TOKEN_COMMA) {
            NextToken();
            continue;
        }
        if (token == S::TOKEN_CURLY_CLOSE) {
            NextToken();
            --m_depth;
            return JsonValue(TakeTable(first));
        }
        std::string name;
        if (ReadString(name) != StringEnd::Done) return Fail();
        if (NextToken() != S::TOKEN_COLON) return Fail();
        JsonValue value = ParseValue();
        if (!m_success) return JsonValue();
        m_entryStack.emplace_back(std::move(name), std::move(value));
    }
}

JsonValue JsonReader::ParseArray() {
    if (m_depth >= S::MAX_NESTING_DEPTH) return Fail();
    ++m_depth;
    NextToken();
    const size_t first = m_valueStack.size();
    while (true) {
        const int token = LookAhead();
        if (token == S::TOKEN_NONE) return Fail();
        if (token == S::TOKEN_COMMA) {
            NextToken();
            continue;
        }
        if (token == S::TOKEN_SQUARED_CLOSE) {
            NextToken();
            --m_depth;
            return JsonValue(TakeList(first));
        }
        JsonValue value = ParseValue();
        if (!m_success) return JsonValue();
        m_valueStack.push_back(std::move(value));
    }
}

// A later member of the same name replaces the earlier one's value.
JsonTable JsonReader::TakeTable(size_t first) {
    JsonTable table;
    table.Reserve(m_entryStack.size() - first);
    for (size_t i = first; i < m_entryStack.size(); ++i) {
        table.Set(std::move(m_entryStack[i].first), std::move(m_entryStack[i].second));
    }
    m_entryStack.resize(first);
    return table;
}

JsonList JsonReader::TakeList(size_t first) {
    const auto begin = m_valueStack.begin() + static_cast<std::ptrdiff_t>(first);
    JsonList list(std::make_move_iterator(begin), std::make_move_iterator(m_valueStack.end()));
    m_valueStack.erase(begin, m_valueStack.end());
    return list;
}

JsonValue JsonReader::ParseNumber() {
    SkipWhitespace();
    const size_t start = m_pos;
    while (m_pos < m_text.size() && IsNumberChar(m_text[m_pos])) ++m_pos;
    const std::string_view text = m_text.substr(start, m_pos - start);

    if (text.find('.') != std::string_view::npos) {
        bool ok = true;
        JsonValue value = ParseFloatText(text, ok);
        return ok ? value : Fail(std::move(value));
    }
    if (text.size() <= 9) {
        int32_t value = 0;
        return ParseIntegerText(text, value) ? JsonValue(value) : Fail(JsonValue(value));
    }
    int64_t value = 0;
    const bool ok = ParseIntegerText(text, value);
    const bool fitsInt32 = value >= -INT32_MAX && value <= INT32_MAX;
    JsonValue result = (text.size() <= 11 && fitsInt32) ? JsonValue(static_cast<int32_t>(value)) : JsonValue(value);
    return ok ? result : Fail(std::move(result));
}

JsonValue JsonReader::ParseString() {
    std::string text;
    switch (ReadString(text)) {
        case StringEnd::Done: return JsonValue(std::move(text));
        case StringEnd::FailEmpty: return Fail(JsonValue(std::string()));
        case StringEnd::FailNull: break;
    }
    return Fail();
}

JsonReader::StringEnd JsonReader::ReadString(std::string& out) {
    SkipWhitespace();
    ++m_pos;
    // Plain runs are copied in one piece; the scratch buffer only comes into
    // play once an escape or a byte that is no UTF-8 shows up.
    bool buffered = false;
    const auto startBuffer = [&] {
        if (!buffered) m_buffer.clear();
        buffered = true;
    };
    while (true) {
        const size_t runStart = m_pos;
        const bool invalidByte = SkipPlainRun();
        if (m_pos >= m_text.size()) return StringEnd::FailNull;
        const std::string_view run = m_text.substr(runStart, m_pos - runStart);
        if (invalidByte) {
            startBuffer();
            m_buffer.append(run);
            AppendUtf8(m_buffer, Utf8::REPLACEMENT_CHARACTER);
            ++m_pos;
            continue;
        }
        if (m_text[m_pos++] == '"') {
            if (!buffered) {
                out.assign(run);
            } else {
                m_buffer.append(run);
                out.assign(m_buffer);
            }
            return StringEnd::Done;
        }
        startBuffer();
        m_buffer.append(run);
        const StringEnd end = ReadEscape(m_buffer);
        if (end != StringEnd::Done) return end;
    }
}

// Moves over characters that are copied as they stand, stopping at a quote,
// a backslash, the end, or a byte that starts no UTF-8 character (true).
// Such a byte reads as U+FFFD, as it would have when the text was decoded.
bool JsonReader::SkipPlainRun() {
    while (m_pos < m_text.size()) {
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        if (c == '"' || c == '\\') return false;
        if (c < 0x80) {
            ++m_pos;
            continue;
        }
        size_t next = m_pos;
        const uint32_t character = Utf8::DecodeOne(m_text, next);
        if (character == Utf8::REPLACEMENT_CHARACTER && next == m_pos + 1) return true;
        m_pos = next;
    }
    return false;
}

// Called just past a backslash.
JsonReader::StringEnd JsonReader::ReadEscape(std::string& out) {
    if (m_pos >= m_text.size()) return StringEnd::FailNull;
    const char c = m_text[m_pos++];
    switch (c) {
        case '"':
        case '\\':
        case '/': out += c; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': return ReadUnicodeEscape(out);
        default: break;  // an unknown escape drops both characters
    }
    return StringEnd::Done;
}

// Called just past "\u". A high surrogate takes the low one four digits and
// two unexamined characters later.
JsonReader::StringEnd JsonReader::ReadUnicodeEscape(std::string& out) {
    if (CountUnitsAhead(4) < 4) return StringEnd::FailNull;
    uint32_t unit = 0;
    if (!ReadHex4(unit)) return StringEnd::FailEmpty;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return StringEnd::FailEmpty;
    if (unit < 0xD800 || unit > 0xDBFF) {
        AppendUtf8(out, unit);
        return StringEnd::Done;
    }
    uint32_t low = 0;
    if (!SkipUnits(2) || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return StringEnd::FailEmpty;
    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    return StringEnd::Done;
}

bool JsonReader::ReadHex4(uint32_t& unit) {
    if (m_text.size() - m_pos < 4) return false;
    unit = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int digit = HexDigit(m_text[m_pos + i]);
        if (digit < 0) return false;
        unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    m_pos += 4;
    return true;
}

size_t JsonReader::CountUnitsAhead(size_t limit) const {
    size_t units = 0;
    for (size_t pos = m_pos; pos < m_text.size() && units < limit;) {
        const Sequence sequence = SequenceAt(m_text, pos);
        pos += sequence.bytes;
        units += sequence.units;
    }
    return units;
}

// Fails when the text ends first, or when the last unit to skip is the
// first half of a character beyond the basic plane (the next "digit" would
// be its second half, which is no digit).
bool JsonReader::SkipUnits(size_t count) {
    while (count > 0) {
        if (m_pos >= m_text.size()) return false;
        const Sequence sequence = SequenceAt(m_text, m_pos);
        if (sequence.units > count) return false;
        m_pos += sequence.bytes;
        count -= sequence.units;
    }
    return true;
}

}  // namespace TBCore::Utils
