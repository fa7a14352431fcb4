// The program's stand-in for a video decoder: any readable, non-empty file is
// a clip of LENGTH_SECONDS at FRAME_RATE that is prepared on the next frame;
// a missing or empty file never becomes playable, as a player left waiting
// on a broken file.
#pragma once

#include "platform/video/VideoDecoder.h"

namespace platform {

class SimulatedVideoDecoder final : public VideoDecoder {
public:
    static constexpr double FRAME_RATE = 30.0;
    static constexpr double LENGTH_SECONDS = 3.0;
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 360;

    VideoClipInfo Open(const std::string& path) override;
};

}  // namespace platform
