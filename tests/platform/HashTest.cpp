/*
 * Checks the MD5 and HMAC-SHA256 functions of Hash against fixed digests and against OpenSSL. The
 * table tests turn each raw digest into lowercase hex, so it compares directly with the text in
 * the table and a mismatch prints readable digits. The last test needs no table: it computes each
 * expected value over a grid of key and message lengths and compares the raw arrays.
 */
#include "platform/storage/Hash.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

using platform::Hash;

namespace {

// Turns the first count bytes into two hex digits each, so that a shortened MAC can be compared.
// The index is not checked, so count must not exceed N.
template <size_t N>
std::string Hex(const std::array<uint8_t, N>& bytes, size_t count = N) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // The high half comes first: byte 0xd4 gives "d", then "4".
        text += HEX[bytes[i] >> 4];
        text += HEX[bytes[i] & 0xF];
    }
    return text;
}

std::string Repeat(char byte, size_t count) { return std::string(count, byte); }

}  // namespace

TEST(Hash, Md5MatchesTheReferenceSuite) {
    struct Case { std::string input; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Hash::Md5(c.input)), c.digest) << c.input;
    // Bytes are hashed as they stand, embedded zeros included.
    EXPECT_EQ(Hex(Hash::Md5(std::string("a\0b", 3))), "70350f6027bce3713f6b76473084309b");
}

TEST(Hash, HmacSha256MatchesTheReferenceSuite) {
    std::string counting;
    // Builds the 25 key bytes 0x01 to 0x19.
    for (char byte = 1; byte <= 25; ++byte) counting += byte;
    // bytes is how many leading bytes of the MAC are compared: 16 for the truncated case, which
    // matches its 32 hex digits.
    struct Case { const char* name; std::string key; std::string data; const char* mac; size_t bytes; };
    const Case cases[] = {
        {"short key", Repeat('\x0b', 20), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", 32},
        {"key shorter than the output", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 32},
        {"combined length above the block", Repeat('\xaa', 20), Repeat('\xdd', 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe", 32},
        {"counting key", counting, Repeat('\xcd', 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b", 32},
        {"truncated output", Repeat('\x0c', 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b", 16},
        {"key longer than the block", Repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", 32},
        {"key and data longer than the block", Repeat('\xaa', 131),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2", 32},
    };
    // HmacSha256 returns the full MAC in each case; only Hex shortens it.
    for (const Case& c : cases) EXPECT_EQ(Hex(Hash::HmacSha256(c.key, c.data), c.bytes), c.mac) << c.name;
}

TEST(Hash, HmacSha256TakesAnEmptyKeyAndMessage) {
    EXPECT_EQ(Hex(Hash::HmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    // A default string_view has a null data pointer, so the key must be handled by its length
    // alone.
    EXPECT_EQ(Hash::HmacSha256("", "x"), Hash::HmacSha256(std::string_view(), "x"));
}

// Every key and message length around the block and padding edges (55, 56,
// 63, 64 and 119 bytes among them) against libcrypto's HMAC.
TEST(Hash, HmacSha256MatchesLibcryptoAcrossBlockEdges) {
    std::string bytes;
    // As 131 is odd, the 200 bytes are all different, so a skipped or swapped byte changes the
    // input. They start 7, 138, 13.
    for (int i = 0; i < 200; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
    // SHA-256 works on 64-byte blocks and HMAC hashes a longer key first, so 63, 64 and 65 stand
    // on both sides of that switch.
    for (const size_t keyLength : {size_t{0}, size_t{1}, size_t{32}, size_t{63}, size_t{64}, size_t{65}, size_t{150}}) {
        const std::string key = bytes.substr(0, keyLength);
        for (size_t length = 0; length <= 130; ++length) {
            // Takes the last length bytes: length 130 starts at offset 70, and length 0 starts at
            // 200, the end, which substr allows.
            const std::string message = bytes.substr(200 - length);
            Hash::Sha256Digest expected{};
            unsigned int expectedLength = 0;
            HMAC(EVP_sha256(), key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                 reinterpret_cast<const unsigned char*>(message.data()), message.size(), expected.data(),
                 &expectedLength);
            // Shows that the whole array was filled before it serves as the expected value.
            ASSERT_EQ(expectedLength, expected.size());
            EXPECT_EQ(Hash::HmacSha256(key, message), expected) << "key " << keyLength << ", message " << length;
        }
    }
}
