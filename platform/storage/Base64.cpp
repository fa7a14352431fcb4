#include "platform/storage/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace platform {

namespace {

int AlphabetIndex(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// libcrypto's decoder skips surrounding whitespace and accepts padding
// anywhere in a quantum, so the text is checked here first.
bool IsCanonical(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const size_t dataLength = text.size() - padding;
    for (size_t i = 0; i < dataLength; ++i) {
        if (AlphabetIndex(text[i]) < 0) return false;
    }
    if (padding == 0) return true;
    // The last character before the padding carries bits that pad out the
    // final byte; they must be zero.
    const int last = AlphabetIndex(text[dataLength - 1]);
    return padding == 1 ? (last & 0x3) == 0 : (last & 0xF) == 0;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Encoded in slices whose sizes fit libcrypto's int lengths; a slice of
    // a multiple of three bytes encodes without padding.
    constexpr size_t SLICE = 3 * 1024 * 1024;
    for (size_t offset = 0; offset < bytes.size(); offset += SLICE) {
        const size_t length = std::min(SLICE, bytes.size() - offset);
        const size_t start = text.size();
        text.resize(start + 4 * ((length + 2) / 3) + 1);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + start),
                                            bytes.data() + offset, static_cast<int>(length));
        text.resize(start + static_cast<size_t>(written));
    }
    return text;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (!IsCanonical(text)) return std::nullopt;
    std::string bytes;
    constexpr size_t SLICE = 4 * 1024 * 1024;
    for (size_t offset = 0; offset < text.size(); offset += SLICE) {
        const size_t length = std::min(SLICE, text.size() - offset);
        const size_t start = bytes.size();
        bytes.resize(start + length / 4 * 3);
        const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data() + start),
                                            reinterpret_cast<const unsigned char*>(text.data() + offset),
                                            static_cast<int>(length));
        if (decoded < 0) return std::nullopt;
    }
    // libcrypto counts the padding as decoded zero bytes.
    size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace platform
