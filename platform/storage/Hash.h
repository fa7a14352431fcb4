// Message digests over raw bytes, of our own: libcrypto's would cost every
// start more than the rest of an offline start does (opening the library and
// starting its providers for the MAC taken at start-up).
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
