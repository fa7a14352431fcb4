/*
 * Forwards sound calls to a shared AudioManager that is set once in the constructor and may be
 * null. Without it, playback and volume calls do nothing, the switches read as off and the sound
 * list is null. The play methods also rearrange their arguments, since the manager takes the
 * channel straight after the clip.
 */
#include "core/facade/AudioAccess.h"

#include "core/audio/AudioManager.h"
#include "core/facade/AssignIfEmpty.h"

namespace TBCore {

Brolvane::AudioAccess::AudioAccess(std::shared_ptr<TBAudio::AudioManager> audioManager) {
    FacadeDetail::AssignIfEmpty(m_audioManager, std::move(audioManager));
}

const TBAudio::AudioSoundList* Brolvane::AudioAccess::GetAudioSoundList() const {
    if (m_audioManager == nullptr) return nullptr;
    return m_audioManager->GetAudioSoundList();
}

void Brolvane::AudioAccess::PlaySFX(const TBAudio::AudioClipReference& clipRef, uint64_t delay, bool force,
                                    bool looping, std::function<void()> callback, int channel, float pitch) {
    if (m_audioManager == nullptr) return;
    // channel moves from sixth place to second: delay 22050, channel 3 and pitch 1 reach Play as
    // (clipRef, 3, 22050, force, looping, callback, 1), a start half a second later.
    m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Brolvane::AudioAccess::PlayMusic(const TBAudio::AudioClipReference& clipRef, uint64_t delay, bool force,
                                      bool looping, std::function<void()> callback, int channel, float pitch) {
    if (m_audioManager == nullptr) return;
    // The same Play call as in PlaySFX: only the caller's channel keeps music apart from effects.
    m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Brolvane::AudioAccess::PlayOneShotSFX(const TBAudio::AudioClipReference& clip, float volume, int channel,
                                           float pitch) {
    if (m_audioManager == nullptr) return;
    // volume and channel trade places here; int and float convert implicitly, so a wrong order
    // could still compile.
    m_audioManager->PlayOneShot(clip, channel, volume, pitch);
}

void Brolvane::AudioAccess::SetChannelVolume(int channel, float volume) {
    SetChannelVolumeInTime(channel, volume, 0.0f);
}

void Brolvane::AudioAccess::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (m_audioManager == nullptr) return;
    m_audioManager->SetChannelVolumeInTime(channel, volume, time);
}

void Brolvane::AudioAccess::Stop(int channel) {
    if (m_audioManager == nullptr) return;
    m_audioManager->Stop(channel);
}

bool Brolvane::AudioAccess::GetSFXEnabled() const {
    if (m_audioManager == nullptr) return false;
    return m_audioManager->GetSFXEnabled();
}

void Brolvane::AudioAccess::SetSFXEnabled(bool enabled) {
    if (m_audioManager == nullptr) return;
    m_audioManager->SetSFXEnabled(enabled);
}

bool Brolvane::AudioAccess::GetMusicEnabled() const {
    if (m_audioManager == nullptr) return false;
    return m_audioManager->GetMusicEnabled();
}

void Brolvane::AudioAccess::SetMusicEnabled(bool enabled) {
    // Without a manager the choice is lost, not kept for later.
    if (m_audioManager == nullptr) return;
    m_audioManager->SetMusicEnabled(enabled);
}

}  // namespace TBCore
