/*
 * Checks gzip packing and unpacking against zlib, against a stream with a file name in its header,
 * and against damaged input. Good data goes through Compress or the zlib helper and has to come
 * back byte for byte. Bad data is made by changing chosen bytes of a good stream and has to give
 * nullopt, never partial output. The last test covers the output limit and a false length in the
 * trailer.
 */
#include "platform/storage/Gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/storage/Base64.h"

using platform::Gzip;

namespace {

std::string SampleBytes() {
    std::string bytes;
    // The values run through 0 to 250 in steps of 138 (0, 138, 25, ...) and repeat after 251
    // bytes, so the sample has zero and high bytes but still packs well.
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    return bytes + "caf\xC3\xA9 and plain text";
}

// The other gzip library, as older builds wrote and read saves with it.
std::string ZlibGzip(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer in place of its
    // own.
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is asked for after the init, so it covers the gzip wrapper too, and one deflate
    // call with Z_FINISH has room to complete.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::optional<std::string> ZlibGunzip(const std::string& packed, size_t size) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    // The spare byte gives an empty result a buffer too, and lets output that is one byte too long
    // show up as a difference.
    std::string out(size + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    // Reaching the end means that the trailer matched; input left over means that bytes follow the
    // stream.
    if (status != Z_STREAM_END || stream.avail_in != 0) return std::nullopt;
    return out;
}

}  // namespace

// Saves stay readable both ways between this build and older ones.
TEST(Gzip, StreamsAreExchangedWithTheOtherGzipLibrary) {
    for (const std::string& bytes : {std::string(), SampleBytes(), std::string(300000, 'x')}) {
        EXPECT_EQ(ZlibGunzip(Gzip::Compress(bytes), bytes.size()), bytes) << bytes.size();
        EXPECT_EQ(Gzip::Decompress(ZlibGzip(bytes)), bytes) << bytes.size();
    }
}

TEST(Gzip, RoundTripsAnyBytes) {
    // The length 3 is given because a plain literal would end at its zero byte.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("a\0b", 3), SampleBytes(),
                                     std::string(300000, 'x')}) {
        const std::string packed = Gzip::Compress(bytes);
        // Even an empty stream has a 10-byte header and an 8-byte trailer.
        ASSERT_GE(packed.size(), 18u);
        // The gzip magic, deflate, no flags.
        EXPECT_EQ(packed.substr(0, 4), std::string("\x1f\x8b\x08\x00", 4));
        EXPECT_EQ(Gzip::Decompress(packed), bytes);
    }
}

// The output of another gzip writer: "hello\n" as the command-line tool
// packs it, with a file name in the header.
TEST(Gzip, ReadsAStreamWithAFileName) {
    const std::optional<std::string> packed =
        platform::Base64::Decode("H4sICBMHMWsAA2hlbGxvLnR4dADLSM3JyecCACAwOjYGAAAA");
    ASSERT_TRUE(packed.has_value());
    // The name lies between the fixed header and the packed data, so a reader that skipped just
    // ten bytes would try to unpack it.
    EXPECT_EQ(Gzip::Decompress(*packed), "hello\n");
}

TEST(Gzip, RefusesDamagedStreams) {
    const std::string packed = Gzip::Compress(SampleBytes());
    const size_t size = packed.size();
    struct Case { const char* name; std::string data; };
    std::string badCrc = packed;
    // The trailer is four bytes of CRC, then four of length, both lowest byte first. This changes
    // the first CRC byte; the last byte of the stream, changed below, is the top of the length and
    // adds 1 GiB to it.
    badCrc[size - 8] = static_cast<char>(badCrc[size - 8] ^ 0x01);
    std::string badLength = packed;
    badLength[size - 1] = static_cast<char>(badLength[size - 1] ^ 0x40);
    std::string badMagic = packed;
    badMagic[0] = 'x';
    std::string badBody = packed;
    badBody[size / 2] = static_cast<char>(badBody[size / 2] ^ 0xFF);
    const Case cases[] = {
        {"empty", ""},
        {"header only", packed.substr(0, 10)},
        {"truncated body", packed.substr(0, size / 2)},
        {"trailer cut short", packed.substr(0, size - 3)},
        {"wrong CRC", badCrc},
        {"wrong length", badLength},
        {"wrong magic", badMagic},
        {"damaged body", badBody},
        {"bytes after the member", packed + "x"},
        {"a second member", packed + packed},
        {"not gzip at all", "plain text that is long enough to look like something"},
    };
    for (const Case& c : cases) EXPECT_EQ(Gzip::Decompress(c.data), std::nullopt) << c.name;
}

TEST(Gzip, OutputIsBoundedByTheLimit) {
    const std::string bytes(1000, 'z');
    const std::string packed = Gzip::Compress(bytes);
    EXPECT_EQ(Gzip::Decompress(packed, 1000), bytes);
    // Output over the limit is refused whole, not cut to 999 bytes.
    EXPECT_EQ(Gzip::Decompress(packed, 999), std::nullopt);
    // A limit of 0 is a real limit that still admits an empty result.
    EXPECT_EQ(Gzip::Decompress(Gzip::Compress(""), 0), std::string());

    // Some 16 KiB that would inflate to 16 MiB stop at the limit.
    const std::string bomb = Gzip::Compress(std::string(16u * 1024u * 1024u, '\0'));
    ASSERT_LT(bomb.size(), 32u * 1024u);
    EXPECT_EQ(Gzip::Decompress(bomb, 1024 * 1024), std::nullopt);

    // A trailer that claims more than deflate can reach from the stream's
    // size.
    std::string forged = Gzip::Compress("small");
    // This is the third length byte, so the claim becomes 5 + 0x10 * 65536 = 1,048,581 bytes.
    // Deflate expands at most about 1032 times, far too little for a stream this short.
    forged[forged.size() - 2] = '\x10';
    EXPECT_EQ(Gzip::Decompress(forged), std::nullopt);
}
