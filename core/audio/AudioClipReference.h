// A clip as the sound list names it, with the volume it plays at.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace TBAudio {

class AudioClipReference {
public:
    // May be null: a reference without a clip plays nothing.
    std::shared_ptr<const platform::AudioClip> audioClip;
    float volume = 1.0f;
};

}  // namespace TBAudio
