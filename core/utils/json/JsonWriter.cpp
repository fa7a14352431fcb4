#include "core/utils/json/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/utils/json/JsonSerializer.h"
#include "core/utils/json/Utf8.h"

namespace TBCore::Utils {

namespace {

constexpr int64_t FIFTEEN_DIGITS = 1000000000000000;  // 10^15

char* WriteUnitEscape(char* out, uint32_t unit) {
    static constexpr char HEX[] = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'u';
    out[2] = HEX[(unit >> 12) & 0xF];
    out[3] = HEX[(unit >> 8) & 0xF];
    out[4] = HEX[(unit >> 4) & 0xF];
    out[5] = HEX[unit & 0xF];
    return out + 6;
}

// Flags the high bit of each byte of `word` that is not written as it
// stands (printable ASCII other than a quote or a backslash). Each term flags
// its first such byte correctly; bytes above a flagged one may be flagged
// wrongly, so the word is plain exactly when no bit is set.
uint64_t SpecialFlags(uint64_t word) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGHS = 0x8080808080808080ull;
    const uint64_t quotes = word ^ (ONES * '"');
    const uint64_t slashes = word ^ (ONES * '\\');
    const uint64_t controls = (word - ONES * 0x20) & ~word;
    const uint64_t beyondTilde = ((word & ~HIGHS) + ONES) | word;
    return (controls | beyondTilde | ((quotes - ONES) & ~quotes) | ((slashes - ONES) & ~slashes)) & HIGHS;
}

uint64_t Load64(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

uint64_t Load32(const char* p) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Eight bytes at a time: how many lead bytes are written as they stand, 8
// when all are.
size_t PlainAsciiBytes(const char* p) {
    const uint64_t flags = SpecialFlags(Load64(p));
    if (flags == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<size_t>(std::countr_zero(flags)) / 8;
    } else {
        return static_cast<size_t>(std::countl_zero(flags)) / 8;
    }
}

#if defined(__SSE2__)
bool PlainBlock16(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed, bytes from 0x80 up are below 0x20 too.
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    return _mm_movemask_epi8(special) == 0;
}
#else
bool PlainBlock16(const char* p) { return SpecialFlags(Load64(p)) == 0 && SpecialFlags(Load64(p + 8)) == 0; }
#endif

// Whether every byte is written as it stands, read in blocks that overlap
// at the end rather than byte by byte; if so the text is copied the same way
// to `out`, which has room for it, and true is returned.
bool CopyPlainText(const char* data, size_t size, char* out) {
    if (size >= 16) {
        for (size_t pos = 0; pos + 16 <= size; pos += 16) {
            if (!PlainBlock16(data + pos)) return false;
        }
        if (!PlainBlock16(data + size - 16)) return false;
        std::memcpy(out, data, size);
        return true;
    }
    if (size >= 8) {
        const uint64_t head = Load64(data);
        const uint64_t tail = Load64(data + size - 8);
        if ((SpecialFlags(head) | SpecialFlags(tail)) != 0) return false;
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
        return true;
    }
    if (size >= 4) {
        const uint64_t word = Load32(data) | (Load32(data + size - 4) << 32);
        if (SpecialFlags(word) != 0) return false;
        std::memcpy(out, data, 4);
        std::memcpy(out + size - 4, data + size - 4, 4);
        return true;
    }
    // Up to three bytes, the rest of the word filled with a plain letter.
    uint64_t word = 0x6161616161616161ull;
    for (size_t i = 0; i < size; ++i) {
        word = (word << 8) | static_cast<unsigned char>(data[i]);
    }
    if (SpecialFlags(word) != 0) return false;
    for (size_t i = 0; i < size; ++i) out[i] = data[i];
    return true;
}

// The most any one byte of a text can turn into: a \u escape.
constexpr size_t MAX_BYTES_PER_BYTE = 6;

// The 15 significant digits of a finite, non-zero value, trailing zeros
// dropped, and the decimal exponent of the first one. Rounding is exact,
// half to even, and independent of the C locale.
struct Decimal {
    bool negative;
    char digits[15];
    int count;
    int exponent;
};

Decimal ToDecimal(double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    // The text is [-]d.dddddddddddddde(+|-)dd[d].
    Decimal decimal{};
    const char* p = buffer;
    decimal.negative = *p == '-';
    if (decimal.negative) ++p;
    for (; *p != 'e'; ++p) {
        if (*p != '.') decimal.digits[decimal.count++] = *p;
    }
    std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, decimal.exponent);
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
    return decimal;
}

char* WriteDigits(char* out, const char* digits, int count) {
    std::memcpy(out, digits, static_cast<size_t>(count));
    return out + count;
}

char* WriteFixed(char* out, const Decimal& d) {
    if (d.exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -d.exponent - 1; ++i) *out++ = '0';
        return WriteDigits(out, d.digits, d.count);
    }
    const int integerDigits = d.exponent + 1;
    if (d.count <= integerDigits) {
        out = WriteDigits(out, d.digits, d.count);
        for (int i = 0; i < integerDigits - d.count; ++i) *out++ = '0';
        return out;
    }
    out = WriteDigits(out, d.digits, integerDigits);
    *out++ = '.';
    return WriteDigits(out, d.digits + integerDigits, d.count - integerDigits);
}

char* WriteScientific(char* out, const Decimal& d) {
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = WriteDigits(out, d.digits + 1, d.count - 1);
    }
    *out++ = 'E';
    *out++ = d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 8, magnitude).ptr;
}

// Room enough for every number text: 22 characters at most.
constexpr size_t NUMBER_ROOM = 32;

char* WriteNumber(char* out, double value) {
    if (std::isnan(value)) return WriteDigits(out, "NaN", 3);
    if (std::isinf(value)) return value > 0 ? WriteDigits(out, "Infinity", 8) : WriteDigits(out, "-Infinity", 9);
    // Negative zero is written as plain zero.
    if (value == 0.0) {
        *out++ = '0';
        return out;
    }
    const Decimal decimal = ToDecimal(value);
    if (decimal.negative) *out++ = '-';
    if (decimal.exponent >= -4 && decimal.exponent < 15) return WriteFixed(out, decimal);
    return WriteScientific(out, decimal);
}

}  // namespace

namespace {

// The buffer each thread writes into, kept from one text to the next unless
// it grew beyond KEPT_BUFFER.
constexpr size_t KEPT_BUFFER = 4 * 1024 * 1024;
thread_local std::string t_buffer;
thread_local bool t_bufferTaken = false;

}  // namespace

JsonWriter::JsonWriter() {
    if (!t_bufferTaken) {
        t_bufferTaken = true;
        m_borrowed = true;
        m_out.swap(t_buffer);
    }
    if (m_out.size() < JsonSerializer::BUILDER_CAPACITY) m_out.resize(JsonSerializer::BUILDER_CAPACITY);
}

JsonWriter::~JsonWriter() {
    if (!m_borrowed) return;
    if (m_out.size() <= KEPT_BUFFER) m_out.swap(t_buffer);
    t_bufferTaken = false;
}

// The text takes exactly its own size: one copy, nothing filled twice.
std::string JsonWriter::TakeText() {
    std::string text;
    text.reserve(m_length);
    text.append(m_out.data(), m_length);
    m_length = 0;
    return text;
}

void JsonWriter::Grow(size_t count) { m_out.resize(std::max(m_out.size() * 2, m_length + count)); }

void JsonWriter::WriteText(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    m_length += text.size();
}

bool JsonWriter::WriteValue(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonKind::String: WriteString(*value.AsString()); return true;
        case JsonKind::Table: return WriteTable(*value.AsTable());
        case JsonKind::List: return WriteList(*value.AsList());
        case JsonKind::Int32: WriteInteger(*value.AsInt32()); return true;
        case JsonKind::Int64: WriteInteger(*value.AsInt64()); return true;
        case JsonKind::UInt64: {
            const uint64_t number = *value.AsUInt64();
            if (number < static_cast<uint64_t>(FIFTEEN_DIGITS)) {
                WriteInteger(static_cast<int64_t>(number));
            } else {
                WriteDouble(static_cast<double>(number));
            }
            return true;
        }
        case JsonKind::Float: WriteDouble(static_cast<double>(*value.AsFloat())); return true;
        case JsonKind::Double: WriteDouble(*value.AsDouble()); return true;
        case JsonKind::Null: WriteText("null"); return true;
        case JsonKind::Bool: WriteText(*value.AsBool() ? "true" : "false"); return true;
    }
    return false;
}

void JsonWriter::AppendNumber(std::string& out, double value) {
    char buffer[NUMBER_ROOM];
    out.append(buffer, WriteNumber(buffer, value));
}

void JsonWriter::WriteDouble(double value) {
    char* const start = Room(NUMBER_ROOM);
    m_length += static_cast<size_t>(WriteNumber(start, value) - start);
}

bool JsonWriter::WriteTable(const JsonTable& table) {
    if (m_depth >= JsonSerializer::MAX_NESTING_DEPTH) return false;
    ++m_depth;
    *Room(1) = '{';
    ++m_length;
    bool first = true;
    for (const auto& [key, value] : table) {
        if (!first) WriteText(", ");
        first = false;
        WriteString(key);
        *Room(1) = ':';
        ++m_length;
        if (!WriteValue(value)) return false;
    }
    *Room(1) = '}';
    ++m_length;
    --m_depth;
    return true;
}

bool JsonWriter::WriteList(const JsonList& list) {
    if (m_depth >= JsonSerializer::MAX_NESTING_DEPTH) return false;
    ++m_depth;
    *Room(1) = '[';
    ++m_length;
    bool first = true;
    for (const JsonValue& element : list) {
        if (!first) WriteText(", ");
        first = false;
        if (!WriteValue(element)) return false;
    }
    *Room(1) = ']';
    ++m_length;
    --m_depth;
    return true;
}

// Printable ASCII as itself, the usual short escapes, every other UTF-16
// code unit as \u and four lower-case hex digits. Room for the worst case
// is made once, so the loop writes without checks.
void JsonWriter::WriteString(std::string_view text) {
    char* const start = Room(text.size() * MAX_BYTES_PER_BYTE + 2);
    char* out = start;
    *out++ = '"';
    const char* const data = text.data();
    const size_t size = text.size();
    if (CopyPlainText(data, size, out)) {
        out[size] = '"';
        m_length += size + 2;
        return;
    }
    size_t pos = 0;
    while (pos < size) {
        while (pos + 8 <= size) {
            const size_t plain = PlainAsciiBytes(data + pos);
            std::memcpy(out, data + pos, 8);
            out += plain;
            pos += plain;
            if (plain < 8) break;
        }
        while (pos < size && data[pos] >= 0x20 && data[pos] <= 0x7E && data[pos] != '"' && data[pos] != '\\') {
            *out++ = data[pos++];
        }
        if (pos >= size) break;
        const uint32_t cp = Utf8::DecodeOne(text, pos);
        const auto shortEscape = [&out](char c) {
            out[0] = '\\';
            out[1] = c;
            out += 2;
        };
        switch (cp) {
            case '"': shortEscape('"'); break;
            case '\\': shortEscape('\\'); break;
            case '\b': shortEscape('b'); break;
            case '\f': shortEscape('f'); break;
            case '\n': shortEscape('n'); break;
            case '\r': shortEscape('r'); break;
            case '\t': shortEscape('t'); break;
            default:
                if (cp >= 0x10000) {
                    out = WriteUnitEscape(out, 0xD800 + ((cp - 0x10000) >> 10));
                    out = WriteUnitEscape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    out = WriteUnitEscape(out, cp);
                }
        }
    }
    *out++ = '"';
    m_length += static_cast<size_t>(out - start);
}

// Integers below 10^15 in magnitude are exact in a double and written in
// full, which is what the general path would give, only faster.
void JsonWriter::WriteInteger(int64_t value) {
    if (value <= -FIFTEEN_DIGITS || value >= FIFTEEN_DIGITS) {
        WriteDouble(static_cast<double>(value));
        return;
    }
    char* const start = Room(24);
    const auto result = std::to_chars(start, start + 24, value);
    m_length += static_cast<size_t>(result.ptr - start);
}

}  // namespace TBCore::Utils
