// The first scene's audio interface: the mixer, its snapshots and the sound
// list, handed to the audio manager at start-up.
#pragma once

#include <memory>

#include "core/audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "platform/audio/AudioMixer.h"
#include "platform/objects/Component.h"

namespace TBAudio::Interface {

class AudioInterface : public platform::Component, public AudioManager::IDelegate {
public:
    std::shared_ptr<platform::AudioMixer> GetAudioMixer() override { return m_audioMixer; }
    std::shared_ptr<platform::AudioMixerSnapshot> GetAllSnapshot() override { return m_allSnapshot; }
    std::shared_ptr<platform::AudioMixerSnapshot> GetNoneSnapshot() override { return m_noneSnapshot; }
    std::shared_ptr<platform::AudioMixerSnapshot> GetMusicSnapshot() override { return m_musicSnapshot; }
    std::shared_ptr<platform::AudioMixerSnapshot> GetSFXSnapshot() override { return m_sfxSnapshot; }
    const AudioSoundList* GetAudioSoundList() override { return m_audioSoundList.get(); }

    // Set by the scene's builder.
    std::shared_ptr<platform::AudioMixer> m_audioMixer;
    std::shared_ptr<platform::AudioMixerSnapshot> m_allSnapshot;
    std::shared_ptr<platform::AudioMixerSnapshot> m_noneSnapshot;
    std::shared_ptr<platform::AudioMixerSnapshot> m_musicSnapshot;
    std::shared_ptr<platform::AudioMixerSnapshot> m_sfxSnapshot;
    std::shared_ptr<const AudioSoundList> m_audioSoundList;
};

}  // namespace TBAudio::Interface
