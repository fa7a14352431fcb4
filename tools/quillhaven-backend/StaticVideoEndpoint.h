// Advert videos for the cross-promotion cache, sent as raw bytes outside the
// answer envelope, to anyone (no identity payload). Each is a small file the
// peer makes itself: an ISO media file (MP4) or a WebM file whose header is
// real and whose body is filler derived from the name, enough for the
// client's checks and its headless player.
//   GET videos/NAME.mp4 | NAME.webm       the video
//   GET videos/sized/BYTES/NAME.mp4       the same kind of video, padded to
//                                         BYTES bytes (at most 64 MiB)
//   GET videos/slow/MS/NAME.mp4           the video, sent in parts spread
//                                         over MS milliseconds (at most 60000)
//   GET videos/fail/STATUS/NAME           that HTTP status (400..599)
//   GET videos/garbage/NAME               status 200 with bytes that are no video
// Requests are counted under "videos".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/quillhaven-backend/StaticImageEndpoint.h"

namespace backend {

class StaticVideoEndpoint {
public:
    static constexpr const char* NAME = "videos";
    static constexpr int MAX_BYTES = 64 * 1024 * 1024;
    static constexpr int MAX_SLOW_MS = 60'000;
    static constexpr int SLOW_PARTS = 4;

    // None for paths outside "videos/".
    static std::optional<RawReply> Answer(const std::string& method, const std::vector<std::string>& segments);

    // The bytes of a video named NAME.mp4 or NAME.webm, at least `bytes`
    // long; none for another extension.
    static std::optional<std::string> VideoBytes(const std::string& name, int bytes = 0);
};

}  // namespace backend
