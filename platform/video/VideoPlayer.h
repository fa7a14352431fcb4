// Plays a local video file onto a texture. Headless: the decoder
// (VideoDecoder) says how long preparing takes and what the clip holds; once
// prepared the player has its frame count, its length and a texture of the
// clip's size, and while it plays its current frame follows the game's
// scaled time until the clip's length has played, when it stops by itself.
// Sound goes to an audio source or nowhere, as the output mode says; the
// player only keeps that routing, for tests to read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

enum class VideoAudioOutputMode { None, AudioSource, Direct };

class VideoPlayer : public Cloneable<VideoPlayer> {
public:
    VideoPlayer() = default;
    // The settings only: the copy is neither prepared nor playing.
    VideoPlayer(const VideoPlayer& other);

    // Whether the player starts playing its file by itself when enabled.
    bool GetPlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_playOnAwake = playOnAwake; }
    // The local file to play; a new one takes effect at the next Prepare.
    const std::string& GetUrl() const { return m_url; }
    void SetUrl(std::string url);

    VideoAudioOutputMode GetAudioOutputMode() const { return m_audioOutputMode; }
    void SetAudioOutputMode(VideoAudioOutputMode mode) { m_audioOutputMode = mode; }
    // Tracks are enabled until disabled.
    void EnableAudioTrack(uint16_t track, bool enabled);
    bool IsAudioTrackEnabled(uint16_t track) const;
    void SetTargetAudioSource(uint16_t track, AudioSource* source);
    // Null when none was set or it is gone.
    AudioSource* GetTargetAudioSource(uint16_t track) const;

    // Opens the file; prepared after as many frames as the decoder says, or
    // never. Nothing while already prepared or preparing the same file.
    void Prepare();
    bool IsPrepared() const { return m_prepared; }
    // Plays from the start once prepared (preparing first when needed).
    void Play();
    // Ends playing and preparing; the next Play prepares again.
    void Stop();
    // From Play until Stop or the end of the clip.
    bool IsPlaying() const { return m_playing; }

    // 0 until prepared.
    int64_t GetFrameCount() const { return m_prepared ? m_clip.frameCount : 0; }
    // The frame shown, -1 until the clip plays.
    int64_t GetFrame() const { return m_frame; }
    // Seconds; 0 until prepared.
    double GetLength() const { return m_prepared ? m_clip.Length() : 0.0; }
    // Seconds played.
    double GetTime() const { return m_time; }
    // What the clip draws into, made when it is prepared; null before.
    const std::shared_ptr<Texture2D>& GetTexture() const { return m_texture; }

    void OnEnable() override;
    void Update() override;

    static constexpr auto References() { return ReferenceList(&VideoPlayer::m_trackSources); }

private:
    void FinishPreparing();
    void Advance(double seconds);

    bool m_playOnAwake = true;
    std::string m_url;
    VideoAudioOutputMode m_audioOutputMode = VideoAudioOutputMode::Direct;
    // By track; tracks past the end are enabled and have no source.
    std::vector<bool> m_trackEnabled;
    std::vector<Ref<AudioSource>> m_trackSources;

    VideoClipInfo m_clip;
    bool m_preparing = false;
    int64_t m_preparedFrom = 0;
    bool m_prepared = false;
    bool m_playing = false;
    // Play was asked for before the clip was prepared.
    bool m_playWhenPrepared = false;
    double m_time = 0.0;
    int64_t m_frame = -1;
    std::shared_ptr<Texture2D> m_texture;
};

}  // namespace platform
