/*
 * Reads fields straight out of an answer's JSON text, moving one position, m_pos, forward as each
 * call consumes its piece. Only forms whose result is sure to equal the codec's are read here;
 * anything else goes to Decline, and the code after such a call relies on it not returning.
 * Strings, keys and skipped text all pass through PlainRun, which finds the end of a stretch
 * without escapes. Member walks a table by comparing the next key with the one expected there, so
 * that fields in the usual order need no lookup. Values wanted in decoded form are delimited by
 * Skip and handed to the codec.
 */
#include "server/objects/FieldText.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/utils/json/JSON.h"
#include "core/utils/json/Utf8.h"

using TBCore::Utils::JsonValue;

namespace TBServer::Requests {

namespace {

// One comparison covers both ends: a character below '0' wraps round to a large unsigned value, so
// '/' becomes 255.
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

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
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The first quote, backslash or byte outside ASCII of a block, or BLOCK.
#if defined(__SSE2__)
constexpr size_t BLOCK = 16;
// Reads 16 bytes whatever they hold, so the caller must know they are there. The mask takes the
// top bit of each byte; or-ing in the text itself flags bytes from 0x80 up without another
// comparison. A block that starts with abc and a quote has bit 3 as its lowest, giving 3.
size_t FirstSpecialByte(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i quotes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i slashes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    const auto flags = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, slashes), bytes)));
    return flags == 0 ? BLOCK : static_cast<size_t>(std::countr_zero(flags));
}
#else
// Without SSE2 a block is one byte, which lets PlainRun keep the same loop.
constexpr size_t BLOCK = 1;
size_t FirstSpecialByte(const char* p) {
    const auto c = static_cast<unsigned char>(*p);
    return (c == '"' || c == '\\' || c >= 0x80) ? 0 : 1;
}
#endif

bool IsSpecial(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80; }

constexpr uint64_t INTEGER_POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The same powers as the codec's plain decimals use.
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

namespace {

// Maps the first character of a value to its kind; -1 marks characters that start none. The index
// goes through unsigned char because a plain char may be negative.
constexpr std::array<int8_t, 256> MakeKinds() {
    std::array<int8_t, 256> kinds{};
    for (int8_t& kind : kinds) kind = -1;
    const auto set = [&kinds](char c, FieldTextReader::Kind kind) {
        kinds[static_cast<unsigned char>(c)] = static_cast<int8_t>(kind);
    };
    set('"', FieldTextReader::Kind::String);
    set('{', FieldTextReader::Kind::Table);
    set('[', FieldTextReader::Kind::List);
    set('t', FieldTextReader::Kind::Bool);
    set('f', FieldTextReader::Kind::Bool);
    set('n', FieldTextReader::Kind::Null);
    set('-', FieldTextReader::Kind::Number);
    for (char c = '0'; c <= '9'; ++c) set(c, FieldTextReader::Kind::Number);
    return kinds;
}

}  // namespace

constinit const std::array<int8_t, 256> FieldTextReader::KIND_OF = MakeKinds();

// Prepares the key together with its closing quote, hence the need for one byte more than its
// size. "balance" gets length 7 and a mask of eight set bits. A key that is too long or holds a
// special byte is left unprepared, and Member then reads the text's key with PlainRun.
FieldTextReader::ExpectedKey::ExpectedKey(std::string_view key) {
    if (key.size() >= BYTES) return;
    for (const char c : key) {
        if (IsSpecial(c)) return;
    }
    std::memcpy(bytes, key.data(), key.size());
    bytes[key.size()] = '"';
    length = static_cast<uint32_t>(key.size());
    mask = (uint32_t{1} << (key.size() + 1)) - 1;
}

// A key that compares equal to a plain expected key, closing quote
// included, is the plain run PlainRun would have found.
bool FieldTextReader::Member(std::string_view& key, const ExpectedKey& expected, bool& matched) {
    if (!MoreBefore('}')) return false;
    Expect('"');
    const size_t left = m_text.size() - m_pos;
    const char* const at = m_text.data() + m_pos;
    matched = false;
#if defined(__SSE2__)
    // The load touches a full block, so near the end of the text the comparison below, which reads
    // only the key and its quote, takes over.
    if (left >= ExpectedKey::BYTES) {
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // This is the aligned load: `bytes` must stay aligned to 16 bytes.
        const __m128i wanted = _mm_load_si128(reinterpret_cast<const __m128i*>(expected.bytes));
        const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, wanted)));
        // Bytes after the quote belong to the rest of the text and are masked out. The quote
        // itself must match, so "balances" does not pass for "balance".
        matched = expected.mask != 0 && (equal & expected.mask) == expected.mask;
    } else
#endif
    {
        // Strictly more than `length` bytes must be left, since the closing quote is compared too.
        matched = expected.mask != 0 && left > expected.length &&
                  std::memcmp(at, expected.bytes, expected.length + 1) == 0;
    }
    if (matched) {
        key = std::string_view(at, expected.length);
        m_pos += expected.length + 1;
    } else if (!PlainRun(key)) {
        Decline();
    }
    Expect(':');
    return true;
}

void FieldTextReader::Keyword(std::string_view keyword) {
    if (m_text.substr(m_pos, keyword.size()) != keyword) Decline();
    m_pos += keyword.size();
}

// Whatever does not start with t is held against "false", so any other text ends in Decline.
bool FieldTextReader::Bool() {
    SkipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == 't') {
        Keyword("true");
        return true;
    }
    Keyword("false");
    return false;
}

// The codec's reading of numbers, limited to its two exact quick forms: a
// plain integer of up to 18 digits, and a plain decimal it works out in a
// double. Every other form it reads through the full text rules; those are
// declined.
FieldTextReader::Number FieldTextReader::ReadNumberInFull() {
    const char* const begin = m_text.data() + m_pos;
    const char* const end = m_text.data() + m_text.size();
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    uint64_t magnitude = 0;
    // Eight bytes at a time where eight are left: the run of digits they
    // start with is worked out at once, so that a short integer costs one
    // step and a time stamp two.
    if constexpr (std::endian::native == std::endian::little) {
        // The second condition allows two rounds at most, 16 digits. For 1234567890123 the first
        // gives 12345678 and the second a run of five, 90123, so the magnitude becomes 12345678 *
        // 100000 + 90123.
        while (end - p >= 8 && p - digits <= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, p, sizeof chunk);
            const size_t run = detail::LeadingDigits(chunk);
            if (run == 0) break;
            const uint64_t aligned = run == 8 ? chunk : detail::AlignDigits(chunk, run);
            magnitude = magnitude * INTEGER_POWERS_OF_TEN[run] + detail::EightDigits(aligned);
            p += run;
            if (run < 8) break;
        }
    }
    // Eighteen digits stay below 10^18, so the magnitude fits int64_t and can be negated without
    // overflow.
    const char* const limit = end - digits > 18 ? digits + 18 : end;
    while (p < limit && IsDigit(*p)) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    // No digit at all, as with a lone minus sign.
    if (p == digits) Decline();
    if (p < end && *p == '.') {
        const char* const fraction = p + 1;
        const auto integerDigits = p - digits;
        p = fraction;
        // At most 19 digits are gathered in total, which still fits uint64_t. With at least one
        // before the point, the fraction has 18 at most and its power of ten is in the table.
        while (p < end && IsDigit(*p) && integerDigits + (p - fraction) < 19) {
            magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
            ++p;
        }
        const auto fractionDigits = static_cast<size_t>(p - fraction);
        // Up to 2^53 the magnitude is exact as a double, as are the powers of ten, so the division
        // below rounds only once. For 12.5 it is 125 / 10.
        if (fractionDigits == 0 || (p < end && IsNumberChar(*p)) || magnitude > (uint64_t{1} << 53)) Decline();
        const double exact = static_cast<double>(magnitude) / POWERS_OF_TEN[fractionDigits];
        uint64_t bits;
        std::memcpy(&bits, &exact, sizeof bits);
        // Narrowing to float drops the low 29 bits of the double. If they are exactly half, the
        // division may itself have rounded onto the midpoint, and rounding again could pick the
        // wrong neighbour, so the number is declined.
        constexpr uint64_t DROPPED = (uint64_t{1} << 29) - 1;
        if ((bits & DROPPED) == (uint64_t{1} << 28)) Decline();
        m_pos = static_cast<size_t>(p - m_text.data());
        const auto value = static_cast<float>(exact);
        return Number{TBCore::Utils::JsonKind::Float, 0, negative ? -value : value};
    }
    if (p < end && IsNumberChar(*p)) Decline();
    m_pos = static_cast<size_t>(p - m_text.data());
    const auto length = static_cast<size_t>(p - begin);
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    const bool fitsInt32 = value >= -INT32_MAX && value <= INT32_MAX;
    // `length` counts the minus sign. Nine characters always fit int32_t; with ten or eleven the
    // value decides: 2147483647 is Int32 and 2147483648 is Int64. The range is symmetric, so
    // -2147483648 is Int64 as well.
    if (length <= 9 || (length <= 11 && fitsInt32)) return Number{TBCore::Utils::JsonKind::Int32, value, 0.0f};
    return Number{TBCore::Utils::JsonKind::Int64, value, 0.0f};
}

// Returns true with the position past the closing quote, or false with it on the backslash or
// non-ASCII byte that ended the run. `run` is a view into the text, not a copy. Text that ends
// before either is declined.
bool FieldTextReader::PlainRun(std::string_view& run) {
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    const size_t start = m_pos;
    size_t pos = start;
    while (true) {
        // Too little text is left for a whole block, so the rest is checked byte by byte and
        // nothing is read past the end.
        if (pos + BLOCK > size) {
            while (pos < size && !IsSpecial(data[pos])) ++pos;
            if (pos >= size) Decline();
            break;
        }
        const size_t plain = FirstSpecialByte(data + pos);
        pos += plain;
        if (plain < BLOCK) break;
    }
    run = std::string_view(data + start, pos - start);
    m_pos = pos;
    if (data[pos] != '"') return false;
    ++m_pos;
    return true;
}

// Escapes as the codec undoes them; a surrogate or an unknown escape is
// declined, as is a byte that starts no UTF-8 character.
void FieldTextReader::ReadEscapedRest(std::string* out) {
    // Starts where PlainRun stopped and alternates between plain runs and single special
    // characters until the closing quote. With a null `out` the text is checked in the same way
    // but not stored, which is what Skip needs.
    while (true) {
        std::string_view run;
        const bool closed = PlainRun(run);
        if (out != nullptr) out->append(run);
        if (closed) return;
        const char c = m_text[m_pos];
        if (c != '\\') {
            const size_t at = m_pos;
            const uint32_t character = TBCore::Utils::Utf8::DecodeOne(m_text, m_pos);
            // A replacement character is an error only if a single byte was consumed. One that
            // really stands in the text takes three bytes and is kept.
            if (character == TBCore::Utils::Utf8::REPLACEMENT_CHARACTER && m_pos == at + 1) Decline();
            if (out != nullptr) out->append(m_text.substr(at, m_pos - at));
            continue;
        }
        if (m_pos + 1 >= m_text.size()) Decline();
        char plain = 0;
        switch (m_text[m_pos + 1]) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                // Six characters make up the whole escape: the backslash, the u and four hex
                // digits.
                if (m_text.size() - m_pos < 6) Decline();
                uint32_t unit = 0;
                for (size_t i = 2; i < 6; ++i) {
                    const int digit = HexDigit(m_text[m_pos + i]);
                    if (digit < 0) Decline();
                    unit = unit * 16 + static_cast<uint32_t>(digit);
                }
                if (unit >= 0xD800 && unit <= 0xDFFF) Decline();
                if (out != nullptr) AppendUtf8(*out, unit);
                m_pos += 6;
                // Continues the outer loop, passing over the append and the step of two below,
                // which are for the two-character escapes.
                continue;
            }
            default: Decline();
        }
        if (out != nullptr) *out += plain;
        m_pos += 2;
    }
}

std::string FieldTextReader::String() {
    std::string text;
    StringInto(text);
    return text;
}

// Replaces what `out` held, reusing its storage where possible. The first run is stored before the
// rest is checked, so a string declined later leaves part of its text there.
void FieldTextReader::StringInto(std::string& out) {
    Expect('"');
    std::string_view run;
    const bool plain = PlainRun(run);
    out.assign(run);
    if (!plain) ReadEscapedRest(&out);
}

// Runs the same readers as a real read, so a skipped value is declined for the same forms as one
// that is wanted. Lists and tables recurse once per level of nesting.
void FieldTextReader::Skip() {
    switch (Next()) {
        case Kind::Null: return Keyword("null");
        case Kind::Bool: Bool(); return;
        case Kind::Number: ReadNumber(); return;
        case Kind::String: {
            Expect('"');
            std::string_view run;
            if (!PlainRun(run)) ReadEscapedRest(nullptr);
            return;
        }
        case Kind::List:
            EnterList();
            while (Element()) Skip();
            return;
        case Kind::Table: {
            EnterTable();
            std::string_view key;
            while (Member(key)) Skip();
            return;
        }
    }
}

// Blanks are passed before the start is noted, so the view begins at the value itself.
std::string_view FieldTextReader::ValueText() {
    SkipBlanks();
    const size_t start = m_pos;
    Skip();
    return m_text.substr(start, m_pos - start);
}

// The value is gone over twice, once by Skip to find its end and once by the codec to decode it. A
// number or escape that Skip declines therefore does not reach the codec from here.
JsonValue FieldTextReader::Value() {
    bool success = false;
    JsonValue value = JSON::JsonDecode(ValueText(), success);
    if (!success) Decline();
    return value;
}

// Blanks may follow the last value; anything else after it declines the whole text.
void FieldTextReader::ExpectEnd() {
    SkipBlanks();
    if (m_pos != m_text.size()) Decline();
}

}  // namespace TBServer::Requests
