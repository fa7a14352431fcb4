// The sounds the framework, the toolkit and the game play by name; authored
// as content and handed over by the scene's audio interface.
#pragma once

#include "core/audio/AudioClipReference.h"

namespace TBAudio {

class AudioSoundList {
public:
    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference UpgradeButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference PrizeBoxCoins;
    AudioClipReference PrizeBoxTopReward;
    AudioClipReference PrizeBoxKeyUnlocked;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;
};

}  // namespace TBAudio
