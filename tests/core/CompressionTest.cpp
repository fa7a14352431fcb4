/*
 * Checks the text packing in both directions: UTF-8 text is compressed with gzip and written as
 * Base64, and unpacking reverses this. Unpacking also picks the encoding from a byte order mark,
 * replaces malformed sequences with U+FFFD, and raises CompressionException when the Base64 or
 * gzip layer is broken.
 */
#include "core/utils/compression/Compression.h"

#include <gtest/gtest.h>

#include "platform/storage/Base64.h"
#include "platform/storage/Gzip.h"

using TBCore::Utils::Compression;
using TBCore::Utils::CompressionException;

namespace {

// Packs raw bytes without going through CompressStringGZip, so a test can supply other encodings
// and malformed text.
std::string Pack(const std::string& bytes) { return platform::Base64::Encode(platform::Gzip::Compress(bytes)); }

}  // namespace

TEST(Compression, PackedTextIsBase64OfGzipOfTheUtf8Bytes) {
    const std::string text = "caf\xC3\xA9";
    const std::string packed = Compression::CompressStringGZip(text);
    const std::optional<std::string> gzip = platform::Base64::Decode(packed);
    ASSERT_TRUE(gzip.has_value());
    EXPECT_EQ(platform::Gzip::Decompress(*gzip), text);
}

TEST(Compression, RoundTripsAnyText) {
    for (const std::string& text : {std::string(), std::string("plain"), std::string("caf\xC3\xA9 \xE2\x82\xAC"),
                                    std::string("\xF0\x9F\x98\x80"), std::string(R"({"a":[1, 2]})"),
                                    std::string(100000, 'q')}) {
        EXPECT_EQ(Compression::DecompressStringGZip(Compression::CompressStringGZip(text)), text);
    }
}

TEST(Compression, ByteOrderMarksNameTheEncoding) {
    struct Case { const char* name; std::string bytes; std::string text; };
    // Strings with zero bytes carry an explicit length, or they would end at the first zero. The
    // UTF-32 LE mark begins with the UTF-16 LE one, so the longer must be tried first. In the pair
    // case, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8.
    const Case cases[] = {
        {"UTF-8 mark dropped", "\xEF\xBB\xBF" "abc", "abc"},
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xE9\0", 6), "a\xC3\xA9"},
        {"UTF-16 BE with a pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0" "a\0\0\0", 8), "a"},
        {"UTF-32 BE", std::string("\0\0\xFE\xFF\0\0\x20\xAC", 8), "\xE2\x82\xAC"},
        {"lone surrogate", std::string("\xFF\xFE\x00\xD8", 4), "\xEF\xBF\xBD"},
        {"odd byte left over", std::string("\xFF\xFE" "a\0b", 5), "a\xEF\xBF\xBD"},
        {"invalid UTF-8", "a\xFF", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Compression::DecompressStringGZip(Pack(c.bytes)), c.text) << c.name;
}

TEST(Compression, BadInputRaises) {
    const std::string packed = Compression::CompressStringGZip("some text");
    const std::string notGzip = platform::Base64::Encode(std::string_view("not a gzip stream"));
    // Cutting four characters removes one whole Base64 group, so the rest still decodes and it is
    // the shortened gzip stream that must be refused.
    for (const std::string& input : {std::string("not base64!"), std::string("QUJD\n"), notGzip,
                                     packed.substr(0, packed.size() - 4)}) {
        EXPECT_THROW(Compression::DecompressStringGZip(input), CompressionException) << input;
    }
}
