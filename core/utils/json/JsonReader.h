// The decoding half of JsonSerializer: one pass over the text that builds
// every value where it finally lives, without tokens in between. Internal to
// the codec.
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
    // Each fills `out`, which is null on entry; a container that fails
    // leaves it null again.
    void ReadValue(JsonValue& out);
    void ReadTable(JsonValue& out);
    void ReadList(JsonValue& out);
    void ReadNumber(JsonValue& out);
    void ReadStringValue(JsonValue& out);
    void ReadDecimal(JsonValue& out, size_t start, const char* point, uint64_t magnitude);
    void ReadNumberText(JsonValue& out, size_t start);
    bool ReadKeyword(std::string_view keyword);
    bool StartsToken(char c) const;
    void SkipWhitespace();

    // How a string read ended: a clean read, a failure whose result is null
    // (the text ran out), or one whose result is the empty text (a malformed
    // \u escape).
    enum class StringEnd { Done, FailNull, FailEmpty };
    // Consumes the character in the opening quote's place whatever it is, as
    // the grammar does for member names, then the body and closing quote.
    // True when the string is plain, `run` its whole body; otherwise `run`
    // is the part before the first escape or byte that is no UTF-8, or
    // before the end of the text, and ReadEscapedRest goes on from there,
    // leaving the whole text in the scratch buffer.
    bool ReadPlainString(std::string_view& run);
    StringEnd ReadEscapedRest(std::string_view run);
    // Room for `bytes` more at the end of the scratch text.
    char* ScratchRoom(size_t bytes);
    void TakeScratch(JsonValue& out);
    bool SkipPlainRun();
    StringEnd ReadUnicodeEscape(char* at, size_t& written);
    bool ReadHex4(uint32_t& unit);
    size_t CountUnitsAhead(size_t limit) const;
    bool SkipUnits(size_t count);

    // Containers at one depth tend to have the same size as the last one
    // there, so that size is reserved up front.
    size_t SizeHint(std::vector<uint32_t>& hints) const;
    void RememberSize(std::vector<uint32_t>& hints, size_t size) const;

    void Fail() { m_success = false; }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_success = true;
    // The text of an escaped string: its first m_scratchLength bytes.
    std::string m_scratch;
    size_t m_scratchLength = 0;
    std::vector<uint32_t> m_tableHints;
    std::vector<uint32_t> m_listHints;
};

}  // namespace TBCore::Utils
