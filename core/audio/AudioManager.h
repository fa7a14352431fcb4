// Plays the system's sounds and music on one channel per mixer group, keeps
// the player's music and sound-effect switches (saved in the audio bucket),
// picks the mixer snapshot those switches imply (and the silent one while an
// advert plays), fades channel volumes and plays one-shots. Made once by the
// start-up and reached through the facade's audio access. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/audio/AudioChannel.h"
#include "core/audio/AudioClipReference.h"
#include "core/audio/AudioSoundList.h"
#include "core/events/Subscription.h"
#include "platform/audio/AudioMixer.h"
#include "platform/render/Math.h"
#include "platform/objects/Object.h"
#include "platform/objects/Ref.h"

namespace TBAudio {

class AudioManager {
public:
    static constexpr const char* kTypeName = "TBAudio.AudioManager";

    // Indices into the channel list, which follows the mixer's group order:
    // the mixer lists its master group first, then music, then sound effects.
    // Any number outside the list plays as a free sound.
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // The scene's audio interface: the mixer, its four snapshots and the
    // sound list. Any of them may be null.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<platform::AudioMixer> GetAudioMixer() = 0;
        // Music and sound effects on.
        virtual std::shared_ptr<platform::AudioMixerSnapshot> GetAllSnapshot() = 0;
        // Both off, and while an advert plays.
        virtual std::shared_ptr<platform::AudioMixerSnapshot> GetNoneSnapshot() = 0;
        virtual std::shared_ptr<platform::AudioMixerSnapshot> GetMusicSnapshot() = 0;
        virtual std::shared_ptr<platform::AudioMixerSnapshot> GetSFXSnapshot() = 0;
        virtual const AudioSoundList* GetAudioSoundList() = 0;
    };

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Subscribes to the advert events for the manager's life; then, with a
    // delegate, makes a channel per mixer group, reads the saved switches and
    // applies their snapshot. Without one there are no channels and both
    // switches stay on.
    void Initialise(IDelegate* del);

    // On the channel, or as a free sound for a number outside the list.
    void Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch);
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch);
    // Ends everything the channel plays; nothing for a number outside the list.
    void Stop(int channel);
    // At once for a time of 0 or less, else a fade on game time over that
    // many seconds. Nothing for a number outside the list. A later fade
    // does not cancel an earlier one, and the next Play sets the volume anew.
    void SetChannelVolumeInTime(int channel, float volume, float time);

    bool GetMusicEnabled() const { return m_musicEnabled; }
    // Sets the flag, applies the snapshot and saves both switches.
    void SetMusicEnabled(bool enabled);
    bool GetSFXEnabled() const { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled);

    // Null without a delegate or when it has none.
    const AudioSoundList* GetAudioSoundList() const;

    // The free sound: once, at the origin, at full volume, into no mixer
    // group, whatever position is given; nothing without a clip.
    void PlayClipAtPoint(const AudioClipReference& clip, platform::Vector3 position);

    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    // Null for a number outside the list or a destroyed channel.
    AudioChannel* GetChannel(int channel) const;

private:
    void SubscribeToAdEvents();
    void CreateChannels(IDelegate& del);
    void LoadSwitches();
    void SaveSwitches() const;
    void UpdateChannels();
    void MuteForAdvert();
    void TransitionTo(const std::shared_ptr<platform::AudioMixerSnapshot>& snapshot);
    // The delegate, or null once a delegate that is a scene object is destroyed.
    IDelegate* Delegate() const;

    IDelegate* m_delegate = nullptr;
    // Set when the delegate is a scene object, to tell once it is destroyed.
    bool m_delegateIsObject = false;
    platform::Ref<platform::Object> m_delegateObject;
    std::vector<platform::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    std::vector<TBCore::Events::Subscription> m_adSubscriptions;
};

}  // namespace TBAudio
