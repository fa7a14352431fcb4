// The system's own JSON codec. Its lenient grammar, its number typing and the
// writer's number and escape format are part of the save-bucket, request and
// cache formats, so they are fixed here rather than left to a library.
// Stateless: safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Utils {

class JsonSerializer {
public:
    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;

    // Initial size of the writer's buffer and of the reader's string buffer.
    static constexpr int BUILDER_CAPACITY = 2000;
    // Objects and arrays nested deeper than this fail to decode and to
    // encode, so outside input can never exhaust the stack.
    static constexpr int MAX_NESTING_DEPTH = 512;

    // Decodes one value from the start of the text (UTF-8) and ignores what
    // follows it. Never throws: a failure gives null, or for a lone failing
    // number or string at the top level, 0 of its kind or the empty text.
    // Bytes of the text that form no UTF-8 character read as U+FFFD.
    static JsonValue JsonDecode(std::string_view text);
    static JsonValue JsonDecode(std::string_view text, bool& success);
    // The null-text form: a null pointer decodes to null, and counts as a
    // failure.
    static JsonValue JsonDecode(const std::string* text);
    static JsonValue JsonDecode(const std::string* text, bool& success);
    static JsonValue JsonDecode(const JsonText* text);
    static JsonValue JsonDecode(const JsonText* text, bool& success);

    // Printable ASCII only; empty when some part cannot be written (nesting
    // beyond MAX_NESTING_DEPTH). Invalid UTF-8 in a text is written as
    // U+FFFD, one per offending byte.
    static std::optional<std::string> JsonEncode(const JsonValue& value);
};

}  // namespace TBCore::Utils
