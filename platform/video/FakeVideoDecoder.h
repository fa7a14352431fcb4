// A video decoder that tests script: each path answers the clip set for it,
// every other path the default clip; every path opened is written down.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"

namespace platform {

class FakeVideoDecoder final : public VideoDecoder {
public:
    VideoClipInfo Open(const std::string& path) override;

    void SetClip(const std::string& path, VideoClipInfo clip) { m_clips[path] = clip; }
    void SetDefaultClip(VideoClipInfo clip) { m_defaultClip = clip; }
    const std::vector<std::string>& GetOpened() const { return m_opened; }

    // A clip of frameCount frames at rate that prepares after prepareFrames.
    static VideoClipInfo Clip(int64_t frameCount, double rate = 30.0, std::optional<int> prepareFrames = 1);
    // A clip that never becomes playable.
    static VideoClipInfo NeverPrepared();

private:
    std::map<std::string, VideoClipInfo> m_clips;
    VideoClipInfo m_defaultClip = Clip(90);
    std::vector<std::string> m_opened;
};

}  // namespace platform
