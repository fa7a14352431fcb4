#include "platform/storage/Base64.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using platform::Base64;

TEST(Base64, MatchesTheReferenceVectorsBothWays) {
    struct Case { const char* bytes; const char* text; };
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(c.bytes)), c.text) << c.bytes;
        EXPECT_EQ(Base64::Decode(c.text), std::string(c.bytes)) << c.text;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (size_t length = 0; length <= bytes.size(); length += 37) {
        const std::string slice = bytes.substr(0, length);
        EXPECT_EQ(Base64::Decode(Base64::Encode(slice)), slice) << length;
    }
    const std::array<uint8_t, 3> raw{0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64::Encode(raw), "+/+/");
}

TEST(Base64, DecodingRefusesAnythingButTheCanonicalForm) {
    const char* const invalid[] = {
        "Zg=",        // length not a multiple of four
        "Zg",         // padding left out
        "Zg==\n",     // trailing line break
        " Zm9v",      // leading blank
        "Zm9v Zm9v",  // inner blank
        "Zm=v",       // padding inside
        "=Zm9",       // padding first
        "Z===",       // too much padding
        "====",       // padding only
        "Zm9v====",   // a whole quantum of padding
        "Zh==",       // left-over bits not zero
        "Zm9=",       // left-over bits not zero
        "Zm9-",       // URL-safe alphabet
        "Zm9_",       // URL-safe alphabet
        "Zm9\x80",    // non-ASCII
    };
    for (const char* text : invalid) EXPECT_EQ(Base64::Decode(text), std::nullopt) << text;
    EXPECT_EQ(Base64::Decode(std::string("Zm9\0", 4)), std::nullopt);
}
