// Answers the peer sends as raw bytes outside the envelope (pictures,
// videos), and the variants both of its raw endpoints offer: a failing
// status and an answer dripped out in parts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// An answer sent as it stands, optionally in parts with pauses between them.
struct RawReply {
    std::string endpoint;
    int status = 200;
    std::string contentType;
    std::string body;
    int parts = 1;
    // Before each part after the first.
    int pauseMs = 0;
};

// The whole text as a decimal within [lowest, highest], else none.
std::optional<int> ParseBoundedNumber(std::string_view text, int lowest, int highest);

void AppendBigEndian32(std::string& out, uint32_t value);

// A plain-text answer of that status.
RawReply TextReply(const std::string& endpoint, int status, std::string text);

// ".../fail/STATUS/NAME": that status (400..599) with a text body.
RawReply FailingReply(const std::string& endpoint, const std::string& status, const std::string& name);

// ".../slow/MS/...": what `make` answers, sent in `parts` parts spread over
// MS milliseconds (at most `maxMs`); a failing answer goes as it is.
RawReply SlowReply(const std::string& endpoint, const std::string& milliseconds, int maxMs, int parts,
                   const std::function<RawReply()>& make);

}  // namespace backend
