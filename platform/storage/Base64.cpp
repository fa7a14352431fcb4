/*
 * Turns bytes into Base64 text and back, three bytes to four characters, through an alphabet
 * string and a reverse table built from it at compile time. Both directions run a loop over whole
 * groups and then treat the last, padded group on its own. Decode gives up at the first rule the
 * text breaks, so a caller never gets part of a result.
 */
#include "platform/storage/Base64.h"

#include <array>

namespace platform {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t NOT_IN_ALPHABET = 0xFF;

constexpr std::array<uint8_t, 256> DecodeTable() {
    std::array<uint8_t, 256> table{};
    // Zero cannot mark a missing character, because it is the value of 'A'.
    table.fill(NOT_IN_ALPHABET);
    for (size_t i = 0; i < ALPHABET.size(); ++i) {
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<uint8_t>(i);
    }
    return table;
}

constexpr std::array<uint8_t, 256> DECODE = DecodeTable();

// A plain char may be negative, so the cast keeps the index within 0 to 255.
uint8_t Sextet(char c) { return DECODE[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    // The length rounds up to whole groups: 3 bytes take 4 characters and 4 bytes take 8. Filling
    // with '=' first means the tail only writes its real characters and the padding is already
    // there.
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, out += 4) {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out[0] = ALPHABET[group >> 18];
        out[1] = ALPHABET[(group >> 12) & 0x3F];
        out[2] = ALPHABET[(group >> 6) & 0x3F];
        out[3] = ALPHABET[group & 0x3F];
    }
    const size_t left = bytes.size() - i;
    if (left == 0) return text;
    // One or two bytes are left, set at the top of the group with zeros below. The single byte 'M'
    // (0x4D) gives sextets 19 and 16, so the text is "TQ==".
    const uint32_t group = (uint32_t{bytes[i]} << 16) | (left == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
    out[0] = ALPHABET[group >> 18];
    out[1] = ALPHABET[(group >> 12) & 0x3F];
    if (left == 2) out[2] = ALPHABET[(group >> 6) & 0x3F];
    return text;
}

// One pass that checks and decodes; the padding, when there is one, is only
// in the last quantum.
std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    // A padded last group is left out of the loop, whose check would refuse '='. For "TQ==" there
    // are 0 whole groups and 1 byte of output; empty text gives 0 of both and decodes to an empty
    // string.
    const size_t whole = (text.size() - (padding == 0 ? 0 : 4)) / 4;
    std::string bytes(text.size() / 4 * 3 - padding, '\0');
    char* out = bytes.data();
    const char* in = text.data();
    for (size_t i = 0; i < whole; ++i, in += 4, out += 3) {
        const uint8_t a = Sextet(in[0]), b = Sextet(in[1]), c = Sextet(in[2]), d = Sextet(in[3]);
        // A sextet holds six bits; only NOT_IN_ALPHABET sets the top two.
        if (((a | b | c | d) & 0xC0) != 0) return std::nullopt;
        const uint32_t group = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
        out[0] = static_cast<char>(group >> 16);
        out[1] = static_cast<char>(group >> 8);
        out[2] = static_cast<char>(group);
    }
    if (padding == 0) return bytes;
    // The loop has left in and out at the padded group. For "TQ==" a is 19 and b is 16, so the
    // byte is 76 | 1 = 77, which is 'M' again. A third '=' would be looked up here and refused.
    const uint8_t a = Sextet(in[0]), b = Sextet(in[1]), c = padding == 1 ? Sextet(in[2]) : 0;
    if (((a | b | c) & 0xC0) != 0) return std::nullopt;
    // The bits the padding leaves over must be zero: the one canonical form.
    if (padding == 1 ? (c & 0x3) != 0 : (b & 0xF) != 0) return std::nullopt;
    out[0] = static_cast<char>((a << 2) | (b >> 4));
    if (padding == 1) out[1] = static_cast<char>(((b & 0xF) << 4) | (c >> 2));
    return bytes;
}

}  // namespace platform
