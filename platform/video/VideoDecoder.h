// What the engine's video decoder tells a player about a local file: how many
// frames preparing it takes (or that it never becomes playable), and the
// clip's frames, rate and picture size. The decoder is the simulated one
// (SimulatedVideoDecoder) unless another is set (tests set
// FakeVideoDecoder). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct VideoClipInfo {
    // Frames of preparation before the clip can play: 1 is prepared on the
    // next frame. None: it never becomes playable.
    std::optional<int> prepareFrames = 1;
    int64_t frameCount = 0;
    double frameRate = 30.0;
    int width = 1;
    int height = 1;

    // Seconds; 0 for a rate that is not positive.
    double Length() const { return frameRate > 0.0 ? static_cast<double>(frameCount) / frameRate : 0.0; }
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    // What the file at path holds as a video.
    virtual VideoClipInfo Open(const std::string& path) = 0;

    // The decoder, made at the first call unless one was set.
    static std::shared_ptr<VideoDecoder> Get();
    // Null puts a new simulated decoder back at the next Get().
    static void Set(std::shared_ptr<VideoDecoder> decoder);
};

}  // namespace platform
