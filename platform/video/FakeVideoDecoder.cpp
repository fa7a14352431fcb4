/*
 * Answers scripted clip descriptions by path without reading any file.
 */
#include "platform/video/FakeVideoDecoder.h"

namespace platform {

VideoClipInfo FakeVideoDecoder::Open(const std::string& path) {
    // Noted before the lookup, so repeated opens and paths without a clip of their own are listed
    // too, in call order.
    m_opened.push_back(path);
    const auto found = m_clips.find(path);
    return found != m_clips.end() ? found->second : m_defaultClip;
}

VideoClipInfo FakeVideoDecoder::Clip(int64_t frameCount, double rate, std::optional<int> prepareFrames) {
    VideoClipInfo clip;
    clip.prepareFrames = prepareFrames;
    clip.frameCount = frameCount;
    clip.frameRate = rate;
    clip.width = 320;
    clip.height = 180;
    return clip;
}

VideoClipInfo FakeVideoDecoder::NeverPrepared() {
    VideoClipInfo clip = Clip(0);
    clip.prepareFrames = std::nullopt;
    return clip;
}

}  // namespace platform
