// Pictures for the web-image client, sent as raw bytes rather than in the
// answer envelope, to anyone (no identity payload):
//   GET images/WxH.png               a PNG of that size (each side 1..1024)
//   GET images/slow/MS/WxH.png       the same PNG, sent in parts spread over
//                                    MS milliseconds (at most 60000)
//   GET images/fail/STATUS/NAME      that HTTP status (400..599), text body
//   GET images/garbage/NAME          status 200 with bytes that are no picture
// Requests are counted under "images".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/quillhaven-backend/RawReply.h"

namespace backend {

class StaticImageEndpoint {
public:
    static constexpr const char* NAME = "images";
    static constexpr int MAX_SIDE = 1024;
    static constexpr int MAX_SLOW_MS = 60'000;
    static constexpr int SLOW_PARTS = 4;

    // None for paths outside "images/".
    static std::optional<RawReply> Answer(const std::string& method, const std::vector<std::string>& segments);

    // A whole, valid PNG: one solid colour, 8-bit RGB.
    static std::string PngBytes(int width, int height);
};

}  // namespace backend
