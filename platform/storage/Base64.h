// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    static std::string Encode(std::span<const uint8_t> bytes);

    // Strict: the length is a multiple of four, only the alphabet appears,
    // padding only at the end, no whitespace, and the bits that padding
    // leaves over are zero (the one canonical form). Anything else is
    // std::nullopt.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace platform
