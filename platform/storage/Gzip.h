// gzip streams (RFC 1952) through libdeflate, with one compressor and one
// decompressor kept per thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Gzip {
public:
    // A generous bound for texts the game keeps; callers with other needs
    // pass their own.
    static constexpr size_t DEFAULT_MAX_OUTPUT = 64u * 1024u * 1024u;

    // One gzip member holding the bytes, packed fast (deflate level 1); no
    // file name, time stamp zero. Thread-safe.
    static std::string Compress(std::string_view bytes);

    // The content of exactly one gzip member. std::nullopt for anything
    // else: a damaged or truncated stream, a wrong CRC or length, bytes
    // after the member, or content longer than maxOutput bytes (checked
    // against the member's stated length before inflating, so a tiny stream
    // cannot balloon in memory). Thread-safe.
    static std::optional<std::string> Decompress(std::string_view data, size_t maxOutput = DEFAULT_MAX_OUTPUT);
};

}  // namespace platform
