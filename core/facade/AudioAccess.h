// Sound effects and music on the audio manager's channels, and the player's
// two sound switches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/facade/Brolvane.h"

namespace TBCore {

class Brolvane::AudioAccess {
public:
    explicit AudioAccess(std::shared_ptr<TBAudio::AudioManager> audioManager);

    // Null while there is no sound list.
    const TBAudio::AudioSoundList* GetAudioSoundList() const;
    // delay counts samples at 44 100 Hz; 0 plays at once.
    void PlaySFX(const TBAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                 std::function<void()> callback, int channel, float pitch);
    void PlayMusic(const TBAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                   std::function<void()> callback, int channel, float pitch);
    void PlayOneShotSFX(const TBAudio::AudioClipReference& clip, float volume, int channel, float pitch);
    // At once.
    void SetChannelVolume(int channel, float volume);
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void Stop(int channel);
    bool GetSFXEnabled() const;
    void SetSFXEnabled(bool enabled);
    bool GetMusicEnabled() const;
    void SetMusicEnabled(bool enabled);

private:
    std::shared_ptr<TBAudio::AudioManager> m_audioManager;
};

}  // namespace TBCore
