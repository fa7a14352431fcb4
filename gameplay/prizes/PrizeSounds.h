// The prize boxes' one-shot sounds from the framework's sound list: volume
// 1, channel 2, pitch 1. Nothing plays without an audio service.
#pragma once

#include "core/audio/AudioSoundList.h"

namespace TBGameplay {

class PrizeSounds {
public:
    static constexpr int CHANNEL = 2;

    PrizeSounds() = delete;

    static void PlayOnce(TBAudio::AudioClipReference TBAudio::AudioSoundList::*clip);
};

}  // namespace TBGameplay
