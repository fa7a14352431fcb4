// Reading UTF-8 texts one character at a time, strictly: overlong forms,
// encoded surrogates and values beyond U+10FFFF are not characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace TBCore::Utils {

class Utf8 {
public:
    static constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

    // The character starting at pos, moving pos past it. A byte that starts
    // no well-formed sequence is REPLACEMENT_CHARACTER on its own, and pos
    // moves one byte. pos must be below text.size().
    static uint32_t DecodeOne(std::string_view text, size_t& pos);

    // The text's ASCII bytes: each character outside ASCII (and each byte
    // that is not part of a character) becomes one "?".
    static std::string ToAsciiBytes(std::string_view text);
};

}  // namespace TBCore::Utils
