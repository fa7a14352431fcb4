/*
 * Holds the one shared decoder and makes the simulated one lazily.
 */
#include "platform/video/VideoDecoder.h"

#include <utility>

#include "platform/detail/Immortal.h"
#include "platform/video/SimulatedVideoDecoder.h"

namespace platform {

namespace {

detail::Immortal<std::shared_ptr<VideoDecoder>> s_decoder;

}  // namespace

std::shared_ptr<VideoDecoder> VideoDecoder::Get() {
    // A reference to the stored pointer, so the assignment below fills the slot itself and later
    // calls share that decoder.
    std::shared_ptr<VideoDecoder>& decoder = s_decoder.Get();
    if (decoder == nullptr) decoder = std::make_shared<SimulatedVideoDecoder>();
    return decoder;
}

void VideoDecoder::Set(std::shared_ptr<VideoDecoder> decoder) { s_decoder.Get() = std::move(decoder); }

}  // namespace platform
