/*
 * Describes a fixed clip for a non-empty regular file, judged by the filesystem alone without
 * decoding.
 */
#include "platform/video/SimulatedVideoDecoder.h"

#include <filesystem>
#include <system_error>

namespace platform {

VideoClipInfo SimulatedVideoDecoder::Open(const std::string& path) {
    VideoClipInfo info;
    std::error_code error;
    // The error_code overloads report failure instead of throwing.
    const bool regular = std::filesystem::is_regular_file(path, error);
    const auto size = regular ? std::filesystem::file_size(path, error) : 0;
    if (!regular || error || size == 0) {
        info.prepareFrames = std::nullopt;
        return info;
    }
    info.frameRate = FRAME_RATE;
    // 3.0 seconds at 30.0 frames a second gives 90 frames.
    info.frameCount = static_cast<int64_t>(LENGTH_SECONDS * FRAME_RATE);
    info.width = WIDTH;
    info.height = HEIGHT;
    return info;
}

}  // namespace platform
