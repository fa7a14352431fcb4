/*
 * Hashes a text with MD5 and spells the digest out as hex text.
 */
#include "core/utils/hashes/Encryption.h"

#include "core/utils/json/Utf8.h"
#include "platform/storage/Hash.h"

namespace TBCore::Utils {

std::string Encryption::CalculateMD5Hash(std::string_view input) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const platform::Hash::Md5Digest digest = platform::Hash::Md5(Utf8::ToAsciiBytes(input));
    std::string text;
    text.reserve(digest.size() * 2);
    for (const uint8_t byte : digest) {
        // The high nibble goes first and zeros are kept, so byte 0x0A gives "0A".
        text += HEX[byte >> 4];
        text += HEX[byte & 0xF];
    }
    return text;
}

}  // namespace TBCore::Utils
