/*
 * Drives the single audio source of a channel. Init creates that source and has to come first, as
 * until then playing, stopping and looping do nothing. A play sets up the source, stores the
 * callback and starts a routine that waits for the clip's length before calling it.
 */
#include "core/audio/AudioChannel.h"

#include <utility>

#include "platform/objects/GameObject.h"

namespace TBAudio {

void AudioChannel::Init(std::shared_ptr<platform::AudioMixerGroup> group) {
    m_audioMixerGroup = std::move(group);
    m_audioSource = &GetGameObject().AddComponent<platform::AudioSource>();
    m_audioSource->SetOutputAudioMixerGroup(m_audioMixerGroup);
}

void AudioChannel::Play(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    platform::AudioSource* source = m_audioSource.Get();
    if (clipRef.audioClip == nullptr || source == nullptr) return;
    if (source->IsPlaying() && !force) return;
    source->SetClip(clipRef.audioClip);
    source->SetPitch(pitch);
    m_callback = std::move(callback);
    // A base volume of 1.0 and a clip volume of 0.5 give 0.5, replacing whatever a fade had left
    // on the source.
    source->SetVolume(m_baseVolume * clipRef.volume);
    source->SetLoop(looping);
    // The wait counts from this call and is one clip length even when looping, so a looping clip
    // calls back once.
    StartRoutine(CallBackAfter(clipRef.audioClip->GetLength()));
    source->Play(delay);
}

void AudioChannel::PlayOneShot(const AudioClipReference& clipRef, float volume, float pitch) {
    platform::AudioSource* source = m_audioSource.Get();
    if (clipRef.audioClip == nullptr || source == nullptr) return;
    // A clip volume of 0.8 and a volume of 0.5 give 0.4; the base volume is not multiplied in
    // here.
    source->PlayOneShot(clipRef.audioClip, clipRef.volume * volume);
    source->SetPitch(pitch);
}

void AudioChannel::Stop() {
    if (platform::AudioSource* source = m_audioSource.Get()) source->Stop();
}

void AudioChannel::SetLooping(bool looping) {
    if (platform::AudioSource* source = m_audioSource.Get()) source->SetLoop(looping);
}

platform::Routine AudioChannel::CallBackAfter(float seconds) {
    co_await platform::WaitForSeconds{seconds};
    // A copy: the callback may start a new play here, which replaces m_callback.
    if (std::function<void()> callback = m_callback) callback();
}

}  // namespace TBAudio
