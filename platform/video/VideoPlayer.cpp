/*
 * Drives a clip from preparing through prepared to playing. Prepare asks the shared decoder about
 * the file and notes the current frame; Update counts frames from there, and FinishPreparing makes
 * the texture and starts a Play that was waiting. While the clip plays, Advance derives the shown
 * frame from the accumulated time.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/frame/Time.h"

namespace platform {

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Cloneable(other),
      m_playOnAwake(other.m_playOnAwake),
      m_url(other.m_url),
      m_audioOutputMode(other.m_audioOutputMode),
      m_trackEnabled(other.m_trackEnabled),
      m_trackSources(other.m_trackSources) {}

void VideoPlayer::SetUrl(std::string url) {
    // The same url leaves preparing or playback undisturbed; a different one drops the old file's
    // state.
    if (url == m_url) return;
    m_url = std::move(url);
    Stop();
}

void VideoPlayer::EnableAudioTrack(uint16_t track, bool enabled) {
    // Tracks skipped by the growth stay enabled: disabling track 2 first gives true, true, false.
    if (track >= m_trackEnabled.size()) m_trackEnabled.resize(track + 1u, true);
    m_trackEnabled[track] = enabled;
}

bool VideoPlayer::IsAudioTrackEnabled(uint16_t track) const {
    return track >= m_trackEnabled.size() || m_trackEnabled[track];
}

void VideoPlayer::SetTargetAudioSource(uint16_t track, AudioSource* source) {
    if (track >= m_trackSources.size()) m_trackSources.resize(track + 1u);
    m_trackSources[track].Reset(source);
}

AudioSource* VideoPlayer::GetTargetAudioSource(uint16_t track) const {
    return track < m_trackSources.size() ? m_trackSources[track].Get() : nullptr;
}

void VideoPlayer::Prepare() {
    if (m_prepared || m_preparing) return;
    m_clip = VideoDecoder::Get()->Open(m_url);
    m_preparing = true;
    m_preparedFrom = Time::frameCount();
}

void VideoPlayer::Play() {
    if (!m_prepared) {
        m_playWhenPrepared = true;
        Prepare();
        return;
    }
    m_playing = true;
    m_playWhenPrepared = false;
    m_time = 0.0;
    m_frame = 0;
    // A clip without frames ends at once but stays prepared.
    if (m_clip.frameCount <= 0) m_playing = false;
}

void VideoPlayer::Stop() {
    m_preparing = false;
    m_prepared = false;
    m_playing = false;
    m_playWhenPrepared = false;
    m_time = 0.0;
    m_frame = -1;
}

void VideoPlayer::OnEnable() {
    if (m_playOnAwake && !m_url.empty() && !m_playing) Play();
}

// Preparing is counted in frames begun since Prepare, whatever phase asked
// for it: a clip that prepares in one frame is prepared within the next
// frame, before that frame's routines look at it.
void VideoPlayer::Update() {
    if (m_preparing) {
        const int64_t frames = Time::frameCount() - m_preparedFrom;
        // Without a value the player goes on preparing until Stop resets it.
        if (m_clip.prepareFrames.has_value() && frames >= *m_clip.prepareFrames) FinishPreparing();
        return;
    }
    if (m_playing) Advance(Time::deltaTime());
}

void VideoPlayer::FinishPreparing() {
    m_preparing = false;
    m_prepared = true;
    m_texture = std::make_shared<Texture2D>(m_clip.width, m_clip.height, TextureFormat::RGBA32, false);
    if (m_playWhenPrepared) Play();
}

void VideoPlayer::Advance(double seconds) {
    m_time += seconds;
    const double length = m_clip.Length();
    const auto reached = static_cast<int64_t>(std::floor(m_time * m_clip.frameRate));
    // At 30 frames a second and 90 frames, 1.5 seconds shows frame 45, and 3.2 seconds would be 96
    // but is held at 89, the last.
    m_frame = std::clamp<int64_t>(reached, 0, std::max<int64_t>(m_clip.frameCount - 1, 0));
    if (m_time >= length) m_playing = false;
}

}  // namespace platform
