/*
 * Turns bytes into percent escapes and back. The two directions treat "+" differently: escaping
 * writes a space as %20 and a plus as %2B, while unescaping also takes a bare "+" for a space.
 * Text escaped here still comes back unchanged.
 */
#include "platform/web/UrlEscape.h"

namespace platform::web {

namespace {

constexpr char UPPER_HEX[] = "0123456789ABCDEF";
constexpr char LOWER_HEX[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Tells a bad digit apart from zero; PercentUnescape tests for it before combining the digits.
    return -1;
}

}  // namespace

bool IsUrlUnreserved(unsigned char byte) {
    if (byte >= '0' && byte <= '9') return true;
    // Setting bit 0x20 folds capitals onto small letters, and no byte other than a letter lands in
    // the range.
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') return true;
    return byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

void AppendPercentEscape(std::string& out, unsigned char byte, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Upper ? UPPER_HEX : LOWER_HEX;
    out += '%';
    // High half first: 0xC3 becomes %C3 or %c3.
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

std::string PercentEscape(std::string_view text, HexCase hexCase) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUrlUnreserved(byte)) {
            out += c;
        } else {
            AppendPercentEscape(out, byte, hexCase);
        }
    }
    return out;
}

std::optional<std::string> PercentUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
            continue;
        }
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%4" stops here because 0 + 2 reaches its size of 2, while "%41"
        // goes on and gives "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace platform::web
