// A player of clips on a game object, routed into a mixer group (or straight
// to the speaker without one). Headless: a sound is "playing" from the call
// until its clip's length has played, at the source's pitch, on real time;
// what starts and stops is recorded in the AudioLog.
//
// The main clip (Play) and any number of one-shots (PlayOneShot) play at
// once; IsPlaying answers whether any of them still does, counting a start
// that waits for its delay. Stop ends them all. A source that is disabled,
// deactivated or destroyed falls silent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioMixer.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace platform {

class AudioSource : public Cloneable<AudioSource> {
public:
    static constexpr float MIN_PITCH = -3.0f;
    static constexpr float MAX_PITCH = 3.0f;

    AudioSource() = default;
    // The settings only: the copy plays nothing.
    AudioSource(const AudioSource& other);

    const std::shared_ptr<const AudioClip>& GetClip() const { return m_clip; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    float GetVolume() const { return m_volume; }
    // Clamped to 0..1; a value that is not finite is ignored (logged).
    void SetVolume(float volume);
    float GetPitch() const { return m_pitch; }
    // Applies to everything playing, from now on. Clamped to MIN_PITCH..
    // MAX_PITCH (a negative pitch plays backwards, as fast); a value that is
    // not finite is ignored (logged). At pitch 0 playback holds still.
    void SetPitch(float pitch);
    bool GetLoop() const { return m_loop; }
    // Turned off while looping, the clip ends at the end of its current pass.
    void SetLoop(bool loop);
    const std::shared_ptr<AudioMixerGroup>& GetOutputAudioMixerGroup() const { return m_group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { m_group = std::move(group); }

    // Starts the clip from its beginning, replacing the one playing, after
    // delaySamples samples at AudioClip::REFERENCE_SAMPLE_RATE. Nothing
    // (logged) without a clip or while the source is not active and enabled.
    void Play(uint64_t delaySamples = 0);
    // Plays the clip once at volume times volumeScale, over whatever plays.
    // Nothing without a clip or while the source is not active and enabled.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Ends the clip and every one-shot; recorded even when nothing played.
    void Stop();
    bool IsPlaying() const;

    // A muted source plays on, silently.
    bool GetMute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }

    // The volume times the group's effective volume (1 without a group); 0
    // while muted.
    float GetAudibleVolume() const;

    // A free sound: played once at full volume into no mixer group, so no
    // mixer volume or snapshot reaches it. Recorded only; nothing is created
    // in the scene.
    static void PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume = 1.0f);

    void OnDisable() override;

private:
    // One sound on the source. Its place in the clip is worked out from the
    // time it was last settled at, so a change of pitch or loop only has to
    // settle what played so far.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double startsAt = 0.0;
        double position = 0.0;
        double settledAt = 0.0;
    };

    double PositionNow(const Voice& voice, double now) const;
    bool IsFinished(const Voice& voice, bool loops, double now) const;
    void SettleVoices();
    void DropFinishedOneShots();
    void Record(AudioEvent::Kind kind, const AudioClip* clip, float volume, double delay) const;

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_mute = false;
    std::shared_ptr<AudioMixerGroup> m_group;
    std::optional<Voice> m_main;
    std::vector<Voice> m_oneShots;
};

}  // namespace platform
