/*
 * Checks that ImageHeader::Read finds the encoding and size of PNG and JPEG data and gives no
 * value for malformed, cut or foreign data. Small builders assemble just enough of each format
 * byte by byte, and one table pairs such inputs with the expected answer. A single loop then runs
 * the table, comparing the fields only where a header is expected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/ImageHeader.h"

namespace {

using platform::ImageHeader;
using Bytes = std::vector<uint8_t>;

// Writes the highest byte first, as PNG stores its numbers: 640 becomes 00 00 02 80.
void Append32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// headerLength changes only the declared length, not the bytes that follow, so 12 makes a header
// that contradicts itself.
Bytes Png(uint32_t width, uint32_t height, uint32_t headerLength = 13) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Append32(png, headerLength);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    Append32(png, width);
    Append32(png, height);
    // Five header bytes complete the declared 13 after the two sides, then four zeros stand for
    // the checksum. It is not computed, so the accepted cases need a reader that does not verify
    // it.
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

// SOI, an APP0 segment, then a start-of-frame segment of the given marker.
Bytes Jpeg(uint8_t frameMarker, uint16_t width, uint16_t height) {
    // A segment's length counts its own two bytes: 6 is those two plus the four letters.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
    jpeg.insert(jpeg.end(), {0xFF, 0xFF, frameMarker, 0x00, 0x0B, 8});  // a fill byte before the marker
    // JPEG puts the height before the width. These eight bytes, the 8 before them and the two
    // length bytes make the declared 0x0B, or 11.
    jpeg.insert(jpeg.end(), {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                             static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
    return jpeg;
}

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Without an encoding the data must be refused, and width and height are not looked at.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    std::optional<ImageHeader::Encoding> encoding;
    int width;
    int height;
};

TEST(ImageHeader, ReadsTheSizeOfPngsAndJpegsAndRefusesEverythingElse) {
    const Bytes text = {'G', 'I', 'F', '8', '9', 'a'};
    // The cuts end inside a field: a PNG's height fills bytes 20 to 23, so 23 bytes lack its last
    // one, and 19 bytes of the JPEG lack the low byte of the width.
    const HeaderCase cases[] = {
        {"png", Png(640, 480), ImageHeader::Encoding::Png, 640, 480},
        {"png, largest side", Png(0x7FFFFFFF, 1), ImageHeader::Encoding::Png, 0x7FFFFFFF, 1},
        {"baseline jpeg after an app segment", Jpeg(0xC0, 300, 200), ImageHeader::Encoding::Jpeg, 300, 200},
        {"progressive jpeg", Jpeg(0xC2, 1, 65535), ImageHeader::Encoding::Jpeg, 1, 65535},
        {"empty", {}, std::nullopt, 0, 0},
        {"not a picture", text, std::nullopt, 0, 0},
        {"png signature alone", Cut(Png(1, 1), 8), std::nullopt, 0, 0},
        {"png cut inside the height", Cut(Png(1, 1), 23), std::nullopt, 0, 0},
        {"png of width 0", Png(0, 5), std::nullopt, 0, 0},
        {"png side beyond int", Png(0x80000000u, 5), std::nullopt, 0, 0},
        {"png with a wrong header length", Png(5, 5, 12), std::nullopt, 0, 0},
        {"jpeg start alone", Cut(Jpeg(0xC0, 1, 1), 2), std::nullopt, 0, 0},
        {"jpeg cut inside the frame segment", Cut(Jpeg(0xC0, 1, 1), 19), std::nullopt, 0, 0},
        {"jpeg of height 0", Jpeg(0xC0, 5, 0), std::nullopt, 0, 0},
        {"jpeg whose only frame marker is a table", Jpeg(0xC4, 5, 5), std::nullopt, 0, 0},
        {"jpeg with a segment longer than the data", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0}, std::nullopt, 0, 0},
        {"jpeg with a segment length below 2", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0, 0}, std::nullopt, 0, 0},
        {"jpeg scan before any frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, std::nullopt, 0, 0},
        {"jpeg of fill bytes only", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF}, std::nullopt, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ImageHeader> header = ImageHeader::Read(c.bytes);
        // Stops the test on a mismatch, so neither optional is read while empty below.
        ASSERT_EQ(header.has_value(), c.encoding.has_value());
        if (!header) continue;
        EXPECT_EQ(header->encoding, *c.encoding);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

}  // namespace
