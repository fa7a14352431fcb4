/*
 * Parses the numbers in raw endpoint paths and builds the plain, failing and slowed replies from
 * them. A number that does not parse or is out of range turns into a 404 text reply.
 */
#include "tools/quillhaven-backend/RawReply.h"

#include <charconv>
#include <utility>

namespace backend {

std::optional<int> ParseBoundedNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking the end pointer refuses trailing text such as "404x"; empty or overflowing text
    // sets the error.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

void AppendBigEndian32(std::string& out, uint32_t value) {
    // Highest byte first: 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

RawReply TextReply(const std::string& endpoint, int status, std::string text) {
    return RawReply{endpoint, status, "text/plain", std::move(text)};
}

RawReply FailingReply(const std::string& endpoint, const std::string& status, const std::string& name) {
    const auto code = ParseBoundedNumber(status, 400, 599);
    if (!code) return TextReply(endpoint, 404, "bad status: " + status);
    return TextReply(endpoint, *code, "failing on purpose: " + name);
}

RawReply SlowReply(const std::string& endpoint, const std::string& milliseconds, int maxMs, int parts,
                   const std::function<RawReply()>& make) {
    const auto spread = ParseBoundedNumber(milliseconds, 0, maxMs);
    if (!spread) return TextReply(endpoint, 404, "bad duration: " + milliseconds);
    RawReply reply = make();
    if (reply.status != 200) return reply;
    reply.parts = parts;
    // There is one pause fewer than parts, so parts must be at least 2: 1000 ms in 5 parts pauses
    // 250 ms.
    reply.pauseMs = *spread / (parts - 1);
    return reply;
}

}  // namespace backend
