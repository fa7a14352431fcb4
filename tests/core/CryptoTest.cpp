/*
 * Compares the keyed hash with fixed base64 answers, for plain ASCII and for text outside it.
 */
#include "core/utils/hashes/Crypto.h"

#include <gtest/gtest.h>

using TBCore::Utils::Crypto;

TEST(Crypto, HmacIsBase64OfHmacSha256) {
    const std::string mac = Crypto::GetHMAC("key", "The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(mac, "97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg=");
    EXPECT_EQ(mac.size(), 44u);
    // Empty input still gives a 32-byte digest: ten groups of three bytes make 40 characters, and
    // the last two bytes make four more with one "=".
    EXPECT_EQ(Crypto::GetHMAC("", "").size(), 44u);
}

TEST(Crypto, CharactersOutsideAsciiCountAsQuestionMarksInKeyAndMessage) {
    const std::string expected = "qx783aKH/jISR6qfWK17Cu1YO4Qx8Une8myKkprK/yM=";
    EXPECT_EQ(Crypto::GetHMAC("k?y", "d?t?"), expected);
    // These characters take two, three and four bytes in UTF-8, yet each counts as a single
    // question mark.
    EXPECT_EQ(Crypto::GetHMAC("k\xC3\xA9y", "d\xE2\x82\xACt\xF0\x9F\x98\x80"), expected);
}
