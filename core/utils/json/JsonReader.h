// The decoding half of JsonSerializer: one pass over the text with a
// look-ahead of one token. Internal to the codec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Utils {

class JsonReader {
public:
    explicit JsonReader(std::string_view text);

    // Reads one value from the current position; Succeeded() tells whether
    // it and everything inside it read cleanly.
    JsonValue ParseValue();
    bool Succeeded() const { return m_success; }

private:
    int NextToken();
    int LookAhead();
    void SkipWhitespace();

    JsonValue ParseObject();
    JsonValue ParseArray();
    JsonTable TakeTable(size_t first);
    JsonList TakeList(size_t first);
    JsonValue ParseNumber();
    JsonValue ParseString();

    // How a string read ended: a clean read, a failure whose result is null
    // (the text ran out), or one whose result is the empty text (a malformed
    // \u escape).
    enum class StringEnd { Done, FailNull, FailEmpty };
    // Consumes the character in the opening quote's place whatever it is, as
    // the grammar does for member names, then the body and closing quote.
    StringEnd ReadString(std::string& out);
    bool SkipPlainRun();
    StringEnd ReadEscape(std::string& out);
    StringEnd ReadUnicodeEscape(std::string& out);
    bool ReadHex4(uint32_t& unit);
    size_t CountUnitsAhead(size_t limit) const;
    bool SkipUnits(size_t count);

    JsonValue Fail(JsonValue result = JsonValue());

    std::string_view m_text;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_success = true;
    std::string m_buffer;
    std::vector<JsonTable::Entry> m_entryStack;
    std::vector<JsonValue> m_valueStack;
    size_t m_peekStart = SIZE_MAX;
    size_t m_peekEnd = 0;
    int m_peekToken = 0;
};

}  // namespace TBCore::Utils
