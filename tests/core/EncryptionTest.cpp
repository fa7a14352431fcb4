/*
 * Pins the MD5 text of a string as upper-case hex, taken after each character outside ASCII, and
 * each byte that is no character, has become one question mark, so different inputs can share a
 * digest.
 */
#include "core/utils/hashes/Encryption.h"

#include <gtest/gtest.h>

using TBCore::Utils::Encryption;

TEST(Encryption, Md5IsUpperCaseHexOfTheAsciiBytes) {
    struct Case { const char* name; std::string input; const char* digest; };
    // Some literals are split before the b because a hex escape would otherwise take it as one
    // more digit.
    const Case cases[] = {
        {"empty", "", "D41D8CD98F00B204E9800998ECF8427E"},
        {"reference text", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"digest starting with byte 0xAB", "467", "AB817C9349CF9C4F6877E1894A1FAA00"},
        {"e acute hashed as ?", "caf\xC3\xA9", "333027B148FC48B3494F9B895F9C857A"},
        {"one ? per character, also beyond the basic plane", "a\xF0\x9F\x98\x80" "b",
         "0166D849F21A9D699D896EA2A79A375F"},
        {"a byte that is no character is one ?", "a\xFF" "b", "0166D849F21A9D699D896EA2A79A375F"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encryption::CalculateMD5Hash(c.input), c.digest) << c.name;
    // The accented letter is two bytes but one character, hence one question mark.
    EXPECT_EQ(Encryption::CalculateMD5Hash("caf\xC3\xA9"), Encryption::CalculateMD5Hash("caf?"));
}
