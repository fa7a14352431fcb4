/*
 * Plays one clip of the shared sound list; callers name it by member pointer, so they need not
 * fetch the audio service or the list themselves.
 */
#include "gameplay/prizes/PrizeSounds.h"

#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"

namespace TBGameplay {

void PrizeSounds::PlayOnce(TBAudio::AudioClipReference TBAudio::AudioSoundList::*clip) {
    TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    const TBAudio::AudioSoundList* sounds = audio == nullptr ? nullptr : audio->GetAudioSoundList();
    if (sounds != nullptr) Tamble::PlayOneShotSFX(sounds->*clip, 1.0f, CHANNEL, 1.0f);
}

}  // namespace TBGameplay
