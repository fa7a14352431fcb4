/*
 * Checks links against a few accepted schemes and records those that pass in a list guarded by a
 * mutex. IsAllowed works on the text alone: it rejects bad characters, extracts the scheme, then
 * tests what follows the colon. OpenURL logs and refuses whatever IsAllowed turns down, and
 * GetOpened returns a copy of the list.
 */
#include "platform/device/SystemUrl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "platform/frame/Log.h"

namespace platform {

namespace {

std::mutex s_mutex;
std::vector<std::string> s_opened;

bool IsSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Lower-cased, or empty when the link does not start with "scheme:".
std::string SchemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (std::isalpha(static_cast<unsigned char>(url[0])) == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!IsSchemeCharacter(c)) return {};
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return scheme;
}

bool HasOnlyPrintableCharacters(std::string_view url) {
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Bytes from 0x80 up pass, so UTF-8 text is accepted; as a signed char they would be
        // negative and fail the first comparison.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

// "//a" passes, while "//" and "///path" fail for want of a host.
bool HasHost(std::string_view rest) { return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/'; }

}  // namespace

bool SystemUrl::IsAllowed(std::string_view url) {
    if (url.empty() || !HasOnlyPrintableCharacters(url)) return false;
    const std::string scheme = SchemeOf(url);
    // With an empty scheme this skips one character, which the check for empty text keeps in
    // range; no branch below then matches.
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (scheme == "http" || scheme == "https") return HasHost(rest);
    if (scheme == "mailto" || scheme == STORE_SCHEME) return !rest.empty();
    return false;
}

bool SystemUrl::OpenURL(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Warning("Refused to open a link that is not http, https, mailto or the store: \"" +
                     std::string(url.substr(0, 200)) + "\"");
        return false;
    }
    std::lock_guard lock(s_mutex);
    s_opened.emplace_back(url);
    return true;
}

std::vector<std::string> SystemUrl::GetOpened() {
    std::lock_guard lock(s_mutex);
    return s_opened;
}

}  // namespace platform
