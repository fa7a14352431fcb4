#include "core/utils/json/JsonReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/utils/json/JsonSerializer.h"
#include "core/utils/json/Utf8.h"

namespace TBCore::Utils {

namespace {

using S = JsonSerializer;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Each byte's value as a hex digit, or -1.
constexpr auto HEX_DIGITS = [] {
    std::array<int8_t, 256> digits{};
    for (int c = 0; c < 256; ++c) {
        digits[static_cast<size_t>(c)] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                    : -1);
    }
    return digits;
}();

constexpr uint64_t POWERS_OF_TEN_64[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Reads up to `limit` decimal digits from p into `magnitude` (times ten
// and plus the digit, each), moving p past them. Eight bytes at a time where
// eight remain: the digits among them found and summed in a few word steps.
[[gnu::always_inline]] inline void ReadDigits(const char*& p, const char* end, size_t limit, uint64_t& magnitude) {
    if constexpr (std::endian::native == std::endian::little) {
        while (limit > 0 && end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // A digit byte becomes 0-9; any other byte keeps a high nibble
            // or carries into bit 4 when six is added. A carry out of a
            // byte only reaches bytes after the first non-digit.
            const uint64_t values = word ^ 0x3030303030303030ull;
            const uint64_t other = (values & 0xF0F0F0F0F0F0F0F0ull) | ((values + 0x0606060606060606ull) & 0x1010101010101010ull);
            size_t count = other == 0 ? 8 : static_cast<size_t>(std::countr_zero(other)) / 8;
            count = std::min(count, limit);
            if (count == 0) return;
            // The digits moved to the top, zeros before them: eight digits,
            // first one highest, summed in pairs, fours, then all eight.
            uint64_t digits = values << (8 * (8 - count));
            digits = digits * 10 + (digits >> 8);
            digits = (((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
                      (((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
                     32;
            magnitude = magnitude * POWERS_OF_TEN_64[count] + digits;
            p += count;
            limit -= count;
            if (count < 8) return;
        }
    }
    while (limit > 0 && p < end && IsDigit(*p)) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
        --limit;
    }
}

// Writes the character's UTF-8 form at `at` (room for four bytes); returns
// the bytes written.
size_t WriteUtf8(char* at, uint32_t codePoint) {
    if (codePoint < 0x80) {
        at[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        at[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        at[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        at[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        at[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        at[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    at[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    at[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    at[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    at[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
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

namespace {

constexpr size_t MAX_RESERVED = 64;

// A block at a time: the first byte that ends a plain run of ASCII (a
// quote, a backslash or a byte outside ASCII), or WIDE_BLOCK when there is
// none.
#if defined(__SSE2__)
constexpr size_t WIDE_BLOCK = 16;
size_t FirstSpecialByteWide(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i quotes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i slashes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    const auto flags = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, slashes), bytes)));
    return flags == 0 ? WIDE_BLOCK : static_cast<size_t>(std::countr_zero(flags));
}
#else
constexpr size_t WIDE_BLOCK = 8;
size_t FirstSpecialByteWide(const char* p) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGHS = 0x8080808080808080ull;
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t quotes = word ^ (ONES * '"');
    const uint64_t slashes = word ^ (ONES * '\\');
    // A byte's high bit ends up set where it was zero; bytes above the first
    // such one may be flagged wrongly, which the first-byte search ignores.
    const uint64_t special = ((quotes - ONES) & ~quotes) | ((slashes - ONES) & ~slashes) | word;
    const uint64_t flags = special & HIGHS;
    if (flags == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<size_t>(std::countr_zero(flags)) / 8;
    } else {
        return static_cast<size_t>(std::countl_zero(flags)) / 8;
    }
}
#endif

}  // namespace

JsonReader::JsonReader(std::string_view text) : m_text(text) {}

JsonValue JsonReader::ParseValue() {
    JsonValue value;
    const JsonStorage::ReadScope scope(m_text.size() - m_pos);
    ReadValue(value);
    return value;
}

void JsonReader::SkipWhitespace() {
    size_t pos = m_pos;
    while (pos < m_text.size()) {
        const char c = m_text[pos];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        ++pos;
    }
    m_pos = pos;
}

[[gnu::always_inline]] inline void JsonReader::ReadValue(JsonValue& out) {
    SkipWhitespace();
    if (m_pos >= m_text.size()) return Fail();
    switch (m_text[m_pos]) {
        case '"': return ReadStringValue(out);
        case '{': return ReadTable(out);
        case '[': return ReadList(out);
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': return ReadNumber(out);
        // Keywords match as prefixes: "truex" is true followed by x.
        case 't':
            if (!ReadKeyword("true")) return Fail();
            out.SetPayload(JsonKind::Bool, true);
            return;
        case 'f':
            if (!ReadKeyword("false")) return Fail();
            out.SetPayload(JsonKind::Bool, false);
            return;
        case 'n':
            if (!ReadKeyword("null")) return Fail();
            return;
        default: return Fail();
    }
}

bool JsonReader::ReadKeyword(std::string_view keyword) {
    if (!m_text.substr(m_pos).starts_with(keyword)) return false;
    m_pos += keyword.size();
    return true;
}

// Whether a token starts here; a member name may begin with any token, whose
// first character is then taken for the opening quote.
bool JsonReader::StartsToken(char c) const {
    switch (c) {
        case '{':
        case '}':
        case '[':
        case ']':
        case ':':
        case ',':
        case '"':
        case '-': return true;
        case 't': return m_text.substr(m_pos).starts_with("true");
        case 'f': return m_text.substr(m_pos).starts_with("false");
        case 'n': return m_text.substr(m_pos).starts_with("null");
        default: return IsDigit(c);
    }
}

size_t JsonReader::SizeHint(std::vector<uint32_t>& hints) const {
    const auto depth = static_cast<size_t>(m_depth);
    if (hints.size() <= depth) hints.resize(depth + 1, 0);
    return std::min<size_t>(hints[depth], MAX_RESERVED);
}

void JsonReader::RememberSize(std::vector<uint32_t>& hints, size_t size) const {
    hints[static_cast<size_t>(m_depth)] = static_cast<uint32_t>(std::min<size_t>(size, MAX_RESERVED));
}

// Members go straight into the table's own entries, values parsed in their
// final place; the key index, when the table needs one, is built once at the
// close. A later member of the same name replaces the earlier one's value.
void JsonReader::ReadTable(JsonValue& out) {
    if (m_depth >= JsonSerializer::MAX_NESTING_DEPTH) return Fail();
    ++m_depth;
    ++m_pos;
    const size_t liveBefore = JsonStorage::LiveArenaBlocks();
    const size_t heapBefore = JsonStorage::HeapBlocksTaken();
    JsonTable& table = out.EmplaceTable();
    JsonTable::Entries& entries = table.m_entries;
    entries.reserve(SizeHint(m_tableHints));
    // Which of the 64 key slots the first keys fill, and each one's slot: a
    // table small enough to have no index finds repeated keys from these.
    uint64_t filledSlots = 0;
    std::array<uint8_t, JsonTable::INDEX_THRESHOLD> keySlots;
    bool repeated = false;
    while (true) {
        SkipWhitespace();
        if (m_pos >= m_text.size()) break;
        const char c = m_text[m_pos];
        if (c == ',') {
            ++m_pos;
            continue;
        }
        if (c == '}') {
            ++m_pos;
            RememberSize(m_tableHints, entries.size());
            --m_depth;
            if (entries.capacity() > 2 * entries.size() + 8) entries.shrink_to_fit();
            table.FinishRead(repeated);
            out.MarkUntouched(liveBefore, heapBefore);
            return;
        }
        if (c != '"' && !StartsToken(c)) break;
        std::string_view name;
        if (!ReadPlainString(name)) {
            if (m_pos >= m_text.size() || ReadEscapedRest(name) != StringEnd::Done) break;
            name = std::string_view(m_scratch.data(), m_scratchLength);
        }
        const size_t index = entries.size();
        if (index < keySlots.size()) {
            const unsigned slot = JsonTable::KeySlot(name);
            if ((filledSlots >> slot & 1) != 0 && !repeated) {
                for (size_t j = 0; j < index && !repeated; ++j) repeated = keySlots[j] == slot && entries[j].first == name;
            }
            filledSlots |= uint64_t{1} << slot;
            keySlots[index] = static_cast<uint8_t>(slot);
        }
        JsonTable::Entry& entry = entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                                                       std::forward_as_tuple());
        SkipWhitespace();
        if (m_pos >= m_text.size() || m_text[m_pos] != ':') break;
        ++m_pos;
        ReadValue(entry.second);
        if (!m_success) break;
    }
    Fail();
    out = JsonValue();
}

void JsonReader::ReadList(JsonValue& out) {
    if (m_depth >= JsonSerializer::MAX_NESTING_DEPTH) return Fail();
    ++m_depth;
    ++m_pos;
    const size_t liveBefore = JsonStorage::LiveArenaBlocks();
    const size_t heapBefore = JsonStorage::HeapBlocksTaken();
    JsonList& list = out.EmplaceList();
    list.reserve(SizeHint(m_listHints));
    while (true) {
        SkipWhitespace();
        if (m_pos >= m_text.size()) break;
        const char c = m_text[m_pos];
        if (c == ',') {
            ++m_pos;
            continue;
        }
        if (c == ']') {
            ++m_pos;
            RememberSize(m_listHints, list.size());
            --m_depth;
            if (list.capacity() > 2 * list.size() + 8) list.shrink_to_fit();
            out.MarkUntouched(liveBefore, heapBefore);
            return;
        }
        ReadValue(list.emplace_back());
        if (!m_success) break;
    }
    Fail();
    out = JsonValue();
}

// Plain integers, by far the most common numbers, are read digit by digit;
// anything else goes through the full text rules.
void JsonReader::ReadNumber(JsonValue& out) {
    const size_t start = m_pos;
    const char* const begin = m_text.data() + start;
    const char* const end = m_text.data() + m_text.size();
    const char* p = begin;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    uint64_t magnitude = 0;
    // 18 digits always fit in 64 signed bits.
    ReadDigits(p, end, 18, magnitude);
    if (p == digits) return ReadNumberText(out, start);
    if (p < end && *p == '.') return ReadDecimal(out, start, p, magnitude);
    if (p < end && IsNumberChar(*p)) return ReadNumberText(out, start);
    m_pos = static_cast<size_t>(p - m_text.data());
    const auto length = static_cast<size_t>(p - begin);
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    const bool fitsInt32 = value >= -INT32_MAX && value <= INT32_MAX;
    if (length <= 9 || (length <= 11 && fitsInt32)) {
        out.SetPayload(JsonKind::Int32, static_cast<int32_t>(value));
    } else {
        out.SetPayload(JsonKind::Int64, value);
    }
}

// A plain decimal with few enough digits is worked out exactly in a double
// (an integer up to 2^53 over a power of ten up to 10^22: one correctly
// rounded division). Rounding that double to a float gives the float nearest
// the text unless the double falls exactly halfway between two floats;
// that case, and every other form, takes the full text rules.
void JsonReader::ReadDecimal(JsonValue& out, size_t start, const char* point, uint64_t magnitude) {
    static constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* const end = m_text.data() + m_text.size();
    const char* const fraction = point + 1;
    const char* p = fraction;
    // 19 digits in all always fit in 64 unsigned bits.
    const auto integerDigits = point - (m_text.data() + start) - (m_text[start] == '-' ? 1 : 0);
    if (integerDigits < 19) ReadDigits(p, end, static_cast<size_t>(19 - integerDigits), magnitude);
    const auto fractionDigits = static_cast<size_t>(p - fraction);
    if (fractionDigits == 0 || (p < end && IsNumberChar(*p)) || magnitude > (uint64_t{1} << 53)) {
        return ReadNumberText(out, start);
    }
    const double exact = static_cast<double>(magnitude) / POWERS_OF_TEN[fractionDigits];
    uint64_t bits;
    std::memcpy(&bits, &exact, sizeof bits);
    // A float keeps 23 of the double's 52 stored fraction bits; halfway
    // between two floats, the 29 dropped ones are exactly 1 followed by zeros.
    constexpr uint64_t DROPPED = (uint64_t{1} << 29) - 1;
    if ((bits & DROPPED) == (uint64_t{1} << 28)) return ReadNumberText(out, start);
    m_pos = static_cast<size_t>(p - m_text.data());
    const auto value = static_cast<float>(exact);
    out.SetPayload(JsonKind::Float, m_text[start] == '-' ? -value : value);
}

void JsonReader::ReadNumberText(JsonValue& out, size_t start) {
    m_pos = start;
    while (m_pos < m_text.size() && IsNumberChar(m_text[m_pos])) ++m_pos;
    const std::string_view text = m_text.substr(start, m_pos - start);

    if (text.find('.') != std::string_view::npos) {
        bool ok = true;
        out = ParseFloatText(text, ok);
        if (!ok) Fail();
        return;
    }
    if (text.size() <= 9) {
        int32_t value = 0;
        if (!ParseIntegerText(text, value)) Fail();
        out.SetPayload(JsonKind::Int32, value);
        return;
    }
    int64_t value = 0;
    if (!ParseIntegerText(text, value)) Fail();
    const bool fitsInt32 = value >= -INT32_MAX && value <= INT32_MAX;
    if (text.size() <= 11 && fitsInt32) {
        out.SetPayload(JsonKind::Int32, static_cast<int32_t>(value));
    } else {
        out.SetPayload(JsonKind::Int64, value);
    }
}

void JsonReader::ReadStringValue(JsonValue& out) {
    std::string_view run;
    if (ReadPlainString(run)) {
        out.m_cell.Assign(run, JsonKind::String);
        return;
    }
    if (m_pos >= m_text.size()) return Fail();
    switch (ReadEscapedRest(run)) {
        case StringEnd::Done: return TakeScratch(out);
        case StringEnd::FailEmpty: out.m_cell.Assign({}, JsonKind::String); return Fail();
        case StringEnd::FailNull: return Fail();
    }
}

void JsonReader::TakeScratch(JsonValue& out) {
    out.m_cell.Assign(std::string_view(m_scratch.data(), m_scratchLength), JsonKind::String);
}

// The common string, plain from quote to quote, is then copied once straight
// from the text into its place.
bool JsonReader::ReadPlainString(std::string_view& run) {
    ++m_pos;
    const size_t runStart = m_pos;
    // Most names and texts are short: one block holds them and their quote.
    if (runStart + WIDE_BLOCK <= m_text.size()) {
        const size_t plain = FirstSpecialByteWide(m_text.data() + runStart);
        if (plain < WIDE_BLOCK && m_text[runStart + plain] == '"') {
            run = m_text.substr(runStart, plain);
            m_pos = runStart + plain + 1;
            return true;
        }
    }
    const bool invalidByte = SkipPlainRun();
    run = m_text.substr(runStart, m_pos - runStart);
    if (invalidByte || m_pos >= m_text.size() || m_text[m_pos] != '"') return false;
    ++m_pos;
    return true;
}

// From the first escape or byte that is no UTF-8 on, into the scratch
// buffer, which keeps its room from string to string: the string then takes
// exactly its own size. The buffer is written through a pointer, with room
// made once per plain run for the run and what one escape writes.
JsonReader::StringEnd JsonReader::ReadEscapedRest(std::string_view run) {
    m_scratchLength = 0;
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    size_t runStart = static_cast<size_t>(run.data() - data);
    while (true) {
        const bool invalidByte = SkipPlainRun();
        if (m_pos >= size) return StringEnd::FailNull;
        const size_t length = m_pos - runStart;
        char* at = ScratchRoom(length + 4);
        std::memcpy(at, data + runStart, length);
        at += length;
        if (invalidByte) {
            m_scratchLength += length + WriteUtf8(at, Utf8::REPLACEMENT_CHARACTER);
            runStart = ++m_pos;
            continue;
        }
        if (data[m_pos++] == '"') {
            m_scratchLength += length;
            return StringEnd::Done;
        }
        if (m_pos >= size) return StringEnd::FailNull;
        size_t written = 1;
        switch (data[m_pos++]) {
            case '"': *at = '"'; break;
            case '\\': *at = '\\'; break;
            case '/': *at = '/'; break;
            case 'b': *at = '\b'; break;
            case 'f': *at = '\f'; break;
            case 'n': *at = '\n'; break;
            case 'r': *at = '\r'; break;
            case 't': *at = '\t'; break;
            case 'u': {
                const StringEnd end = ReadUnicodeEscape(at, written);
                if (end != StringEnd::Done) return end;
                break;
            }
            default: written = 0; break;  // an unknown escape drops both characters
        }
        m_scratchLength += length + written;
        runStart = m_pos;
    }
}

char* JsonReader::ScratchRoom(size_t bytes) {
    if (m_scratch.size() - m_scratchLength < bytes) {
        m_scratch.resize(std::max(m_scratch.size() * 2, m_scratchLength + bytes));
    }
    return m_scratch.data() + m_scratchLength;
}

// Moves over characters that are copied as they stand, stopping at a quote,
// a backslash, the end, or a byte that starts no UTF-8 character (true).
// Such a byte reads as U+FFFD, as it would have when the text was decoded.
bool JsonReader::SkipPlainRun() {
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    size_t pos = m_pos;
    bool invalidByte = false;
    while (true) {
        size_t plain = WIDE_BLOCK;
        while (pos + WIDE_BLOCK <= size && plain == WIDE_BLOCK) {
            plain = FirstSpecialByteWide(data + pos);
            pos += plain;
        }
        if (plain == WIDE_BLOCK) {
            // Fewer than a block left: byte by byte.
            while (pos < size && static_cast<unsigned char>(data[pos]) < 0x80 && data[pos] != '"' &&
                   data[pos] != '\\') {
                ++pos;
            }
        }
        if (pos >= size) break;
        const auto c = static_cast<unsigned char>(data[pos]);
        if (c == '"' || c == '\\') break;
        size_t next = pos;
        const uint32_t character = Utf8::DecodeOne(m_text, next);
        if (character == Utf8::REPLACEMENT_CHARACTER && next == pos + 1) {
            invalidByte = true;
            break;
        }
        pos = next;
    }
    m_pos = pos;
    return invalidByte;
}

// Called just past "\u"; writes the character at `at` (room for four
// bytes) and its size in `written`. A high surrogate takes the low one four
// digits and two unexamined characters later.
JsonReader::StringEnd JsonReader::ReadUnicodeEscape(char* at, size_t& written) {
    const bool fourAscii = m_text.size() - m_pos >= 4 && (static_cast<unsigned char>(m_text[m_pos]) |
                                                         static_cast<unsigned char>(m_text[m_pos + 1]) |
                                                         static_cast<unsigned char>(m_text[m_pos + 2]) |
                                                         static_cast<unsigned char>(m_text[m_pos + 3])) < 0x80;
    if (!fourAscii && CountUnitsAhead(4) < 4) return StringEnd::FailNull;
    uint32_t unit = 0;
    if (!ReadHex4(unit)) return StringEnd::FailEmpty;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return StringEnd::FailEmpty;
    if (unit < 0xD800 || unit > 0xDBFF) {
        written = WriteUtf8(at, unit);
        return StringEnd::Done;
    }
    uint32_t low = 0;
    if (!SkipUnits(2) || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return StringEnd::FailEmpty;
    written = WriteUtf8(at, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    return StringEnd::Done;
}

bool JsonReader::ReadHex4(uint32_t& unit) {
    if (m_text.size() - m_pos < 4) return false;
    const auto digit = [this](size_t i) {
        return static_cast<int32_t>(HEX_DIGITS[static_cast<unsigned char>(m_text[m_pos + i])]);
    };
    const int32_t d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3);
    if ((d0 | d1 | d2 | d3) < 0) return false;
    unit = static_cast<uint32_t>((d0 << 12) | (d1 << 8) | (d2 << 4) | d3);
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
