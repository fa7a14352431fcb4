// One channel of the audio manager: a source on its own object, routed into
// one mixer group, that plays one clip at a time (plus one-shots over it) and
// calls back one clip length after a play starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/audio/AudioClipReference.h"
#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"

namespace TBAudio {

class AudioChannel : public TBCore::Utils::BaseBehaviour {
public:
    static constexpr const char* kTypeName = "TBAudio.AudioChannel";

    // Adds the channel's source to its object and routes it into the group.
    void Init(std::shared_ptr<platform::AudioMixerGroup> group);

    // Nothing without a clip, or while the source plays and force is false
    // (the callback is then dropped). Otherwise the clip starts after delay
    // samples at 44 100 Hz, and the callback the channel holds one clip
    // length later (game time) is called; a later play replaces it.
    void Play(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch);
    // Once, over whatever plays, at the reference's volume times volume; the
    // pitch then applies to the whole source.
    void PlayOneShot(const AudioClipReference& clipRef, float volume, float pitch);
    // Ends the clip and its one-shots.
    void Stop();
    void SetLooping(bool looping);

    // Null before Init.
    platform::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    const std::shared_ptr<platform::AudioMixerGroup>& GetAudioMixerGroup() const { return m_audioMixerGroup; }
    float GetBaseVolume() const { return m_baseVolume; }

private:
    platform::Routine CallBackAfter(float seconds);

    float m_baseVolume = 1.0f;
    platform::Ref<platform::AudioSource> m_audioSource;
    std::function<void()> m_callback;
    std::shared_ptr<platform::AudioMixerGroup> m_audioMixerGroup;
};

}  // namespace TBAudio
