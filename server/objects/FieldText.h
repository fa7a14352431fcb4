// A strict reader of JSON text for filling server objects straight from an
// answer's text, with no decoded tables in between. It takes only the plain
// form every writer produces: one value, members and elements separated by
// single commas, keys without escapes, strings without surrogate escapes,
// numbers the codec reads digit by digit. On anything else it declines
// (TextDeclined): the caller then reads the whole text with the codec, whose
// more forgiving grammar decides. Where it does not decline, every value it
// gives is exactly what the codec would have decoded from the same text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Requests {

// Numbers are read eight bytes of text at a time, as one little-endian word.
namespace detail {

inline constexpr uint64_t DIGIT_ZEROS = 0x3030303030303030ull;

// How many of the eight bytes, first byte lowest, are digits before the
// first one that is not: a byte is a digit when it differs from '0' by at
// most 9, which a sum without carries across bytes tells.
inline size_t LeadingDigits(uint64_t chunk) {
    const uint64_t offsets = chunk ^ DIGIT_ZEROS;
    const uint64_t nonDigits = (((offsets & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | offsets) &
                               0x8080808080808080ull;
    return nonDigits == 0 ? 8 : static_cast<size_t>(std::countr_zero(nonDigits)) / 8;
}

// The first `run` bytes (1 to 7) as the last digits of eight, led by zeros.
inline uint64_t AlignDigits(uint64_t chunk, size_t run) {
    return (chunk << (8 * (8 - run))) | (DIGIT_ZEROS >> (8 * run));
}

// Eight digits, the first byte the highest.
inline uint64_t EightDigits(uint64_t chunk) {
    uint64_t value = chunk - DIGIT_ZEROS;
    value = value * 10 + (value >> 8);
    return (((value & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((value >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

}  // namespace detail

// Thrown by FieldTextReader::Decline; nothing a reader built is kept then.
struct TextDeclined {};

class FieldTextReader {
public:
    enum class Kind { Null, Bool, Number, String, List, Table };

    // Containers nested deeper than this are declined, far inside the
    // codec's own limit, so that any part read alone decodes as it would
    // have in place.
    static constexpr int MAX_DEPTH = 64;

    explicit FieldTextReader(std::string_view text) : m_text(text) {}

    // A number as the codec decodes it: an Int32, Int64 or Float value.
    struct Number {
        TBCore::Utils::JsonKind kind;
        int64_t integer;
        float real;
        TBCore::Utils::JsonValue Value() const {
            if (kind == TBCore::Utils::JsonKind::Float) return real;
            if (kind == TBCore::Utils::JsonKind::Int32) return static_cast<int32_t>(integer);
            return integer;
        }
    };

    // A key to compare the text with in one step: the key and its closing
    // quote, padded; only for keys of up to 15 bytes with no quote,
    // backslash or byte outside ASCII (the rest never match, `mask` 0).
    struct ExpectedKey {
        static constexpr size_t BYTES = 16;
        alignas(BYTES) char bytes[BYTES] = {};
        uint32_t mask = 0;
        uint32_t length = 0;

        ExpectedKey() = default;
        explicit ExpectedKey(std::string_view key);
    };

    // The kind of the next value, after blanks; declines at the end of the
    // text or on a byte that starts no value.
    Kind Next() {
        SkipBlanks();
        const int8_t kind = m_pos < m_text.size() ? KIND_OF[static_cast<unsigned char>(m_text[m_pos])] : -1;
        if (kind < 0) Decline();
        return static_cast<Kind>(kind);
    }
    // Each reads the next value, which must be of its kind.
    bool Bool();
    Number ReadNumber() {
        SkipBlanks();
        // The usual number, a short plain integer, in one step.
        if constexpr (std::endian::native == std::endian::little) {
            if (m_text.size() - m_pos >= 8) {
                const char* const at = m_text.data() + m_pos;
                uint64_t chunk;
                std::memcpy(&chunk, at, sizeof chunk);
                const size_t run = detail::LeadingDigits(chunk);
                if (run > 0 && run < 8 && !IsNumberChar(at[run])) {
                    m_pos += run;
                    const auto value = static_cast<int64_t>(detail::EightDigits(detail::AlignDigits(chunk, run)));
                    return Number{TBCore::Utils::JsonKind::Int32, value, 0.0f};
                }
            }
        }
        return ReadNumberInFull();
    }
    std::string String();
    // The same into `out`, whose room it reuses.
    void StringInto(std::string& out);
    // Any value, decoded by the codec from its text.
    TBCore::Utils::JsonValue Value();
    void Skip();

    // A table's members: Enter at its opening brace, then Member for each
    // key until it answers false at the closing brace; the member's value
    // must be read or skipped before the next call. Lists the same way.
    void EnterTable() { Open('{'); }
    bool Member(std::string_view& key) {
        if (!MoreBefore('}')) return false;
        Expect('"');
        if (!PlainRun(key)) Decline();
        Expect(':');
        return true;
    }
    // The same, first trying whether the key is `expected`, which is then
    // not scanned for; `matched` tells.
    bool Member(std::string_view& key, const ExpectedKey& expected, bool& matched);
    void EnterList() { Open('['); }
    bool Element() { return MoreBefore(']'); }

    // Blanks only, up to the end of the text.
    void ExpectEnd();

    // A place in the text to come back to, and the nesting there.
    struct Mark {
        size_t pos;
        int depth;
        uint64_t firstBits;
    };
    Mark Here() {
        SkipBlanks();
        return Mark{m_pos, m_depth, m_firstBits};
    }
    void Rewind(const Mark& mark) {
        m_pos = mark.pos;
        m_depth = mark.depth;
        m_firstBits = mark.firstBits;
    }
    // The text of the value that starts here, which is skipped.
    std::string_view ValueText();

    [[noreturn]] static void Decline() { throw TextDeclined{}; }

private:
    // Per byte, the Kind of the value it starts, or -1.
    static const std::array<int8_t, 256> KIND_OF;

    void SkipBlanks() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c > ' ' || (c != ' ' && c != '\t' && c != '\n' && c != '\r')) return;
            ++m_pos;
        }
    }
    void Expect(char c) {
        SkipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) Decline();
        ++m_pos;
    }
    void Keyword(std::string_view keyword);
    static bool IsNumberChar(char c) {
        return static_cast<unsigned char>(c - '0') < 10 || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }
    // Past blanks: any number.
    Number ReadNumberInFull();
    void Open(char c) {
        Expect(c);
        if (++m_depth > MAX_DEPTH) Decline();
        m_firstBits |= uint64_t{1} << (m_depth - 1);
    }
    // After a member or element, or at the first: true for another one,
    // false at `close`, which ends the container.
    bool MoreBefore(char close) {
        SkipBlanks();
        if (m_pos >= m_text.size()) Decline();
        const uint64_t bit = uint64_t{1} << (m_depth - 1);
        const char c = m_text[m_pos];
        if (c == close) {
            ++m_pos;
            m_firstBits &= ~bit;
            --m_depth;
            return false;
        }
        if ((m_firstBits & bit) != 0) {
            m_firstBits &= ~bit;
            return true;
        }
        if (c != ',') Decline();
        ++m_pos;
        return true;
    }
    // Past the opening quote: true with the whole body for a plain string
    // (ASCII without escapes); otherwise false with the plain part before
    // the first escape or byte outside ASCII, `m_pos` left there.
    bool PlainRun(std::string_view& run);
    // From there on to the closing quote; into `out` unless it is null.
    void ReadEscapedRest(std::string* out);

    std::string_view m_text;
    size_t m_pos = 0;
    int m_depth = 0;
    // Per open container, whether its first member or element is still to come.
    uint64_t m_firstBits = 0;
};

}  // namespace TBServer::Requests
