// Message digests over raw bytes: MD5 through libcrypto, SHA-256 (for the
// HMAC) of our own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

class Hash {
public:
    using Md5Digest = std::array<uint8_t, 16>;
    using Sha256Digest = std::array<uint8_t, 32>;

    // The bytes of the views are hashed as they stand.
    static Md5Digest Md5(std::string_view data);
    static Sha256Digest HmacSha256(std::string_view key, std::string_view message);
};

}  // namespace platform
