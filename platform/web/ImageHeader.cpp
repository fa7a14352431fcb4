/*
 * Finds the pixel size of a PNG or JPEG from its leading bytes. Read tells the formats apart by
 * their first bytes, then uses fixed offsets for PNG or a walk over variable-length segments for
 * JPEG. Both paths end in Sized, which refuses sizes that are empty or do not fit an int. The
 * big-endian readers check no bounds, so their callers compare against the data size first.
 */
#include "platform/web/ImageHeader.h"

#include <array>
#include <algorithm>
#include <cstddef>
#include <limits>

namespace platform {

namespace {

constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<uint8_t, 4> PNG_HEADER_CHUNK = {'I', 'H', 'D', 'R'};
constexpr uint32_t PNG_HEADER_LENGTH = 13;
constexpr uint8_t JPEG_MARKER = 0xFF;
constexpr uint8_t JPEG_START_OF_IMAGE = 0xD8;
constexpr uint8_t JPEG_END_OF_IMAGE = 0xD9;
constexpr uint8_t JPEG_START_OF_SCAN = 0xDA;

// Needs four bytes from "at" on. Each is widened before the shift, so a high first byte cannot
// overflow a signed int; 00 00 01 00 gives 256.
uint32_t ReadBigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

uint32_t ReadBigEndian16(std::span<const uint8_t> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 8) | uint32_t{bytes[at + 1]};
}

bool StartsWith(std::span<const uint8_t> bytes, size_t at, std::span<const uint8_t> expected) {
    // The size test comes first, so data that is too short counts as a mismatch and is not read
    // past its end.
    return bytes.size() >= at + expected.size() && std::equal(expected.begin(), expected.end(), bytes.begin() + at);
}

std::optional<ImageHeader> Sized(ImageHeader::Encoding encoding, uint32_t width, uint32_t height) {
    // A PNG size has 32 bits and can exceed what an int holds; the 16-bit sizes of a JPEG cannot.
    constexpr auto largest = static_cast<uint32_t>(std::numeric_limits<int>::max());
    if (width == 0 || height == 0 || width > largest || height > largest) return std::nullopt;
    return ImageHeader{encoding, static_cast<int>(width), static_cast<int>(height)};
}

// The signature, then the header chunk, which must come first.
std::optional<ImageHeader> ReadPng(std::span<const uint8_t> bytes) {
    // The offsets come to 8 for the length, 12 for the type, 16 for the width and 20 for the
    // height, so 24 bytes are enough. The rest of the chunk is not read.
    constexpr size_t lengthAt = PNG_SIGNATURE.size();
    constexpr size_t typeAt = lengthAt + 4;
    constexpr size_t widthAt = typeAt + PNG_HEADER_CHUNK.size();
    constexpr size_t heightAt = widthAt + 4;
    if (bytes.size() < heightAt + 4) return std::nullopt;
    if (ReadBigEndian32(bytes, lengthAt) != PNG_HEADER_LENGTH) return std::nullopt;
    if (!StartsWith(bytes, typeAt, PNG_HEADER_CHUNK)) return std::nullopt;
    return Sized(ImageHeader::Encoding::Png, ReadBigEndian32(bytes, widthAt), ReadBigEndian32(bytes, heightAt));
}

// Start-of-frame markers: C0 to CF except the table markers C4, C8 and CC.
bool IsStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool StandsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Walks the segments up to the first start-of-frame, which holds the size.
std::optional<ImageHeader> ReadJpeg(std::span<const uint8_t> bytes) {
    // Skips the two start bytes, which Read has already matched.
    size_t at = 2;
    while (at < bytes.size()) {
        if (bytes[at] != JPEG_MARKER) return std::nullopt;
        while (at < bytes.size() && bytes[at] == JPEG_MARKER) ++at;  // fill bytes
        if (at >= bytes.size()) return std::nullopt;
        const uint8_t marker = bytes[at++];
        if (StandsAlone(marker)) continue;
        // Compressed data follows a start of scan, so a walk that gets there without a frame
        // header ends with no size.
        if (marker == JPEG_END_OF_IMAGE || marker == JPEG_START_OF_SCAN || marker == JPEG_START_OF_IMAGE) {
            return std::nullopt;
        }
        if (bytes.size() < at + 2) return std::nullopt;
        const uint32_t length = ReadBigEndian16(bytes, at);
        // The length counts its own two bytes, so it cannot be below 2. Added to "at", it lands on
        // the next marker: a length of 16 read at offset 4 leads to offset 20.
        if (length < 2 || bytes.size() < at + length) return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // Precision, then height, then width.
            if (length < 7) return std::nullopt;
            // Offsets count from the length field: 00 11 08 01 E0 02 80 holds height 480 at +3 and
            // width 640 at +5.
            return Sized(ImageHeader::Encoding::Jpeg, ReadBigEndian16(bytes, at + 5), ReadBigEndian16(bytes, at + 3));
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ImageHeader::Read(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, 0, PNG_SIGNATURE)) return ReadPng(bytes);
    constexpr std::array<uint8_t, 2> jpegStart = {JPEG_MARKER, JPEG_START_OF_IMAGE};
    if (StartsWith(bytes, 0, jpegStart)) return ReadJpeg(bytes);
    return std::nullopt;
}

}  // namespace platform
