#include "server/server/FormUrlEncoding.h"

namespace TBServer::Server {

namespace {

constexpr std::string_view FORM_RESERVED = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
constexpr char LOWER_HEX[] = "0123456789abcdef";

// Which bytes a query value keeps as they are, looked up once per byte.
struct FormKeepTable {
    bool keep[256] = {};
    constexpr FormKeepTable() {
        for (int byte = 32; byte <= 126; ++byte) {
            keep[byte] = FORM_RESERVED.find(static_cast<char>(byte)) == std::string_view::npos;
        }
        keep[static_cast<unsigned char>(' ')] = false;
    }
};
constexpr FormKeepTable FORM_KEEP;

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
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (FORM_KEEP.keep[byte]) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            AppendPercent(out, byte);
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
