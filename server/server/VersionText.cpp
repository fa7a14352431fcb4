/*
 * Turns a dotted version text into a list of whole numbers and orders two such lists, so that 1.10
 * ranks above 1.9, which a plain text comparison would get wrong.
 */
#include "server/server/VersionText.h"

#include <algorithm>
#include <charconv>

namespace TBServer::Server {

namespace {

constexpr size_t MIN_PARTS = 2;
constexpr size_t MAX_PARTS = 4;

std::string_view TrimSpace(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n";
    const size_t first = text.find_first_not_of(SPACE);
    // Blank text becomes empty and is then refused by ParsePart.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

std::optional<int> ParsePart(std::string_view part) {
    // The digit check comes first because from_chars would accept a minus sign.
    if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Catches values too large for int, such as 2147483648.
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> VersionText::Parse(std::string_view text) {
    text = TrimSpace(text);
    std::vector<int> parts;
    while (true) {
        const size_t dot = text.find('.');
        const std::optional<int> part = ParsePart(text.substr(0, dot));
        // "1..2" fails on its empty middle part, "1.2.3.4.5" on its fifth.
        if (!part || parts.size() == MAX_PARTS) return std::nullopt;
        parts.push_back(*part);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (parts.size() < MIN_PARTS) return std::nullopt;
    return parts;
}

int VersionText::Compare(const std::vector<int>& a, const std::vector<int>& b) {
    const size_t shared = std::min(a.size(), b.size());
    for (size_t index = 0; index < shared; ++index) {
        if (a[index] != b[index]) return a[index] < b[index] ? -1 : 1;
    }
    // All shared parts are equal here, so length decides: 1.2 is lower than 1.2.0.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace TBServer::Server
