/*
 * Escapes text for addresses: a table built at compile time decides byte by byte for query values,
 * and the platform's percent escape serves path segments.
 */
#include "server/server/FormUrlEncoding.h"

#include "platform/web/UrlEscape.h"

namespace TBServer::Server {

namespace {

constexpr std::string_view FORM_RESERVED = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";

// Which bytes a query value keeps as they are, looked up once per byte.
struct FormKeepTable {
    bool keep[256] = {};
    constexpr FormKeepTable() {
        for (int byte = 32; byte <= 126; ++byte) {
            keep[byte] = FORM_RESERVED.find(static_cast<char>(byte)) == std::string_view::npos;
        }
        // The loop marked the space as kept, since FORM_RESERVED does not list it; clearing it
        // lets Escape reach its "+" branch.
        keep[static_cast<unsigned char>(' ')] = false;
    }
};
constexpr FormKeepTable FORM_KEEP;

}  // namespace

std::string FormUrlEncoding::Escape(std::string_view text) {
    std::string out;
    // Room for a few escapes without growing: "a b&c" becomes "a+b%26c", 5 bytes to 7.
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        // A plain char may be negative and would index before the table.
        const auto byte = static_cast<unsigned char>(c);
        if (FORM_KEEP.keep[byte]) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            platform::web::AppendPercentEscape(out, byte, platform::web::HexCase::Lower);
        }
    }
    return out;
}

std::string FormUrlEncoding::EscapePathSegment(std::string_view text) {
    return platform::web::PercentEscape(text, platform::web::HexCase::Lower);
}

}  // namespace TBServer::Server
