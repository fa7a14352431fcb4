/*
 * Packs text as gzip inside Base64 and unpacks it again in the reverse order. Unpacked bytes go
 * through DecodeText, which picks a decoder by byte-order mark and treats unmarked bytes as UTF-8.
 * The decoders turn each character into a code point and append it through AppendUtf8, so the
 * result is UTF-8 whatever the source encoding. Broken characters are replaced, while broken
 * packing throws.
 */
#include "core/utils/compression/Compression.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "core/utils/json/Utf8.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Gzip.h"

namespace TBCore::Utils {

namespace {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

struct ByteOrderMark {
    std::string_view bytes;
    TextEncoding encoding;
};

// Longest first: the UTF-32 LE mark begins with the UTF-16 LE one.
constexpr ByteOrderMark BYTE_ORDER_MARKS[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), TextEncoding::Utf32LE},
    {std::string_view("\x00\x00\xFE\xFF", 4), TextEncoding::Utf32BE},
    {std::string_view("\xEF\xBB\xBF", 3), TextEncoding::Utf8},
    {std::string_view("\xFF\xFE", 2), TextEncoding::Utf16LE},
    {std::string_view("\xFE\xFF", 2), TextEncoding::Utf16BE},
};

// Expects a code point up to 0x10FFFF that is no surrogate; the callers replace others first. The
// lead byte holds the top bits and each following byte six more: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The caller makes sure that pos + width stays within bytes. Bytes are taken from the most
// significant down, so 3D D8 read as little-endian gives 0xD83D.
uint32_t ReadUnit(std::string_view bytes, size_t pos, size_t width, bool bigEndian) {
    uint32_t unit = 0;
    for (size_t i = 0; i < width; ++i) {
        // The cast to unsigned keeps bytes from 0x80 up from being sign-extended into the upper
        // bits of the unit.
        const auto byte = static_cast<uint8_t>(bytes[bigEndian ? pos + i : pos + width - 1 - i]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string text;
    size_t pos = 0;
    for (; pos + 2 <= bytes.size(); pos += 2) {
        const uint32_t unit = ReadUnit(bytes, pos, 2, bigEndian);
        // A high surrogate counts only with a low one right after it, and the size check keeps
        // that second read in bounds.
        if (unit >= 0xD800 && unit <= 0xDBFF && pos + 4 <= bytes.size()) {
            const uint32_t low = ReadUnit(bytes, pos + 2, 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low half; the loop's own step skips the high one.
                pos += 2;
                continue;
            }
        }
        // An unpaired half becomes one U+FFFD and only its own two bytes are used up, so the unit
        // after it is still read as a character.
        const bool isSurrogate = unit >= 0xD800 && unit <= 0xDFFF;
        AppendUtf8(text, isSurrogate ? Utf8::REPLACEMENT_CHARACTER : unit);
    }
    // An odd byte left at the end cannot form a unit and gives one U+FFFD.
    if (pos < bytes.size()) AppendUtf8(text, Utf8::REPLACEMENT_CHARACTER);
    return text;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string text;
    size_t pos = 0;
    for (; pos + 4 <= bytes.size(); pos += 4) {
        const uint32_t cp = ReadUnit(bytes, pos, 4, bigEndian);
        // Surrogates and values above 0x10FFFF are not characters, and AppendUtf8 would write them
        // as invalid UTF-8.
        const bool valid = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        AppendUtf8(text, valid ? cp : Utf8::REPLACEMENT_CHARACTER);
    }
    // One to three bytes left over give a single U+FFFD together.
    if (pos < bytes.size()) AppendUtf8(text, Utf8::REPLACEMENT_CHARACTER);
    return text;
}

// The common case: the bytes already are sound UTF-8, which FromUtf8 would
// give back unchanged.
bool IsSoundUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Eight plain ASCII bytes at a time.
        uint64_t block = 0;
        if (pos + sizeof block <= bytes.size()) {
            // Copied because the position need not be aligned for a 64-bit read.
            std::memcpy(&block, bytes.data() + pos, sizeof block);
            // The mask tests the top bit of all eight bytes, which ASCII leaves clear, so byte
            // order does not matter.
            if ((block & 0x8080808080808080u) == 0) {
                pos += sizeof block;
                continue;
            }
        }
        const size_t start = pos;
        // A replacement character that takes one byte stood for a broken one;
        // a real U+FFFD takes three.
        if (Utf8::DecodeOne(bytes, pos) == Utf8::REPLACEMENT_CHARACTER && pos - start == 1) return false;
    }
    return true;
}

std::string FromUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // DecodeOne moves pos past what it read, hence no step in the loop header.
    for (size_t pos = 0; pos < bytes.size();) AppendUtf8(text, Utf8::DecodeOne(bytes, pos));
    return text;
}

std::string DecodeText(std::string bytes) {
    // The first match wins, so FF FE 00 00 is read as UTF-32 LE, never as UTF-16 LE text starting
    // with a null character.
    for (const ByteOrderMark& mark : BYTE_ORDER_MARKS) {
        if (!bytes.starts_with(mark.bytes)) continue;
        // A view into bytes, which outlives the decoding; the mark itself is left out.
        const std::string_view body = std::string_view(bytes).substr(mark.bytes.size());
        switch (mark.encoding) {
            case TextEncoding::Utf8: return FromUtf8(body);
            case TextEncoding::Utf16LE: return FromUtf16(body, false);
            case TextEncoding::Utf16BE: return FromUtf16(body, true);
            case TextEncoding::Utf32LE: return FromUtf32(body, false);
            case TextEncoding::Utf32BE: return FromUtf32(body, true);
        }
    }
    // Hands the buffer on by move, so sound text is not copied.
    if (IsSoundUtf8(bytes)) return bytes;
    return FromUtf8(bytes);
}

}  // namespace

std::string Compression::CompressStringGZip(std::string_view inputString) {
    return platform::Base64::Encode(platform::Gzip::Compress(inputString));
}

std::string Compression::DecompressStringGZip(std::string_view compressedString) {
    const std::optional<std::string> packed = platform::Base64::Decode(compressedString);
    if (!packed) throw CompressionException("packed text is not valid Base64");
    std::optional<std::string> bytes = platform::Gzip::Decompress(*packed);
    if (!bytes) throw CompressionException("packed text is not a valid gzip stream");
    return DecodeText(std::move(*bytes));
}

}  // namespace TBCore::Utils
