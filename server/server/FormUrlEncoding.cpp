#include "server/server/FormUrlEncoding.h"

namespace TBServer::Server {

namespace {

constexpr std::string_view FORM_RESERVED = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
constexpr char LOWER_HEX[] = "0123456789abcdef";

void AppendPercent(std::string& out, unsigned char byte) {
    out += '%';
    out += LOWER_HEX[byte >> 4];
    out += LOWER_HEX[byte & 0x0F];
}

bool IsUnreserved(unsigned char byte) {
    if (byte >= '0' && byte <= '9') return true;
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') return true;
    return byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string FormUrlEncoding::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if (byte < 32 || byte > 126 || FORM_RESERVED.find(c) != std::string_view::npos) {
            AppendPercent(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormUrlEncoding::EscapePathSegment(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out += c;
        } else {
            AppendPercent(out, byte);
        }
    }
    return out;
}

}  // namespace TBServer::Server
