/*
 * Turns UTF-8 bytes into code points. DecodeOne consumes one sequence per call and advances the
 * caller's pos, and ToAsciiBytes loops over it; since pos moves at least one byte even on
 * malformed input, such loops end.
 */
#include "core/utils/json/Utf8.h"

namespace TBCore::Utils {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

uint32_t Utf8::DecodeOne(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const size_t left = text.size() - pos;
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Leads C0 and C1 could only begin overlong forms, so the range starts at C2. C3 A9 gives (3
    // << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsContinuation(byte(1))) {
        const uint32_t cp = ((lead & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        pos += 2;
        return cp;
    }
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && IsContinuation(byte(1)) && IsContinuation(byte(2))) {
        const uint32_t cp = ((lead & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        // E0 80 80 passes the bit tests but yields 0, below 0x800, so it falls through and only
        // its first byte is consumed.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            pos += 3;
            return cp;
        }
    }
    if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && IsContinuation(byte(1)) && IsContinuation(byte(2)) &&
        IsContinuation(byte(3))) {
        const uint32_t cp = ((lead & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
                            (byte(3) & 0x3Fu);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            pos += 4;
            return cp;
        }
    }
    ++pos;
    return REPLACEMENT_CHARACTER;
}

std::string Utf8::ToAsciiBytes(std::string_view text) {
    std::string bytes;
    // Enough for any input, as no character yields more than one byte.
    bytes.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t character = DecodeOne(text, pos);
        bytes += character < 0x80 ? static_cast<char>(character) : '?';
    }
    return bytes;
}

}  // namespace TBCore::Utils
