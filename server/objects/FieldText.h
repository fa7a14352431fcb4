// A strict reader of JSON text for filling server objects straight from an
// answer's text, with no decoded tables in between. It takes only the plain
// form every writer produces: one value, members and elements separated by
// single commas, keys without escapes, strings without surrogate escapes,
// numbers the codec reads digit by digit. On anything else it declines
// (TextDeclined): the caller then reads the whole text with the codec, whose
// more forgiving grammar decides. Where it does not decline, every value it
// gives is exactly what the codec would have decoded from the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Requests {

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

    // The kind of the next value, after blanks; declines at the end of the
    // text or on a byte that starts no value.
    Kind Next() {
        SkipBlanks();
        if (m_pos >= m_text.size()) Decline();
        switch (m_text[m_pos]) {
            case '"': return Kind::String;
            case '{': return Kind::Table;
            case '[': return Kind::List;
            case 't':
            case 'f': return Kind::Bool;
            case 'n': return Kind::Null;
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
            case '9': return Kind::Number;
            default: Decline();
        }
    }
    // Each reads the next value, which must be of its kind.
    bool Bool();
    Number ReadNumber();
    std::string String();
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
    void SkipBlanks() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++m_pos;
        }
    }
    void Expect(char c) {
        SkipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) Decline();
        ++m_pos;
    }
    void Keyword(std::string_view keyword);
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
