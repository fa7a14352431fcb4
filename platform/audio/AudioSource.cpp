/*
 * Works out from real time where each sound stands instead of playing anything. Play and
 * PlayOneShot store a voice with its start time, and IsPlaying compares the place reached with the
 * clip's length. PositionNow multiplies elapsed time by the current pitch, so SettleVoices has to
 * run before the pitch changes, to fix what was played at the old one. Starts and Stop also go to
 * the AudioLog through Record.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/frame/Time.h"

namespace platform {

namespace {

double Now() { return Time::realtimeSinceStartupAsDouble(); }

double DelaySeconds(uint64_t delaySamples) {
    return static_cast<double>(delaySamples) / AudioClip::REFERENCE_SAMPLE_RATE;
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Cloneable(other),
      m_clip(other.m_clip),
      m_volume(other.m_volume),
      m_pitch(other.m_pitch),
      m_loop(other.m_loop),
      m_mute(other.m_mute),
      m_group(other.m_group) {}

// Infinity is turned away with NaN before the clamp, so the old volume stays instead of jumping to
// 0 or 1.
void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("AudioSource '" + GetName() + "': volume that is not finite ignored");
        return;
    }
    m_volume = Mathf::Clamp01(volume);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Warning("AudioSource '" + GetName() + "': pitch that is not finite ignored");
        return;
    }
    // Must come before the new pitch is stored. After 2 s at pitch 1, a change to 2 settles the
    // place at 2, and one second later it is 4; unsettled, all 3 s would count double and give 6.
    SettleVoices();
    m_pitch = Mathf::Clamp(pitch, MIN_PITCH, MAX_PITCH);
}

void AudioSource::SetLoop(bool loop) {
    SettleVoices();
    // While looping, the position grows past the clip's length. A 3 s clip looped for 7 s stands
    // at 7, which would count as finished at once; the remainder 1 leaves 2 s of the pass at pitch
    // 1. The length check keeps fmod from dividing by zero.
    if (m_loop && !loop && m_main && m_main->clip->GetLength() > 0.0f) {
        m_main->position = std::fmod(m_main->position, static_cast<double>(m_main->clip->GetLength()));
    }
    m_loop = loop;
}

void AudioSource::Play(uint64_t delaySamples) {
    if (m_clip == nullptr) {
        Log::Warning("AudioSource '" + GetName() + "': Play without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '" + GetName() + "': Play on an inactive source ignored");
        return;
    }
    const double now = Now();
    const double delay = DelaySeconds(delaySamples);
    // The voice shares the clip, so a later SetClip does not touch what plays. One-shots go on.
    m_main = Voice{m_clip, now + delay, 0.0, now};
    Record(AudioEvent::Kind::Play, m_clip.get(), m_volume, delay);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (clip == nullptr || !IsActiveAndEnabled()) return;
    // Clearing out ended sounds at each new one keeps the list from growing with every call.
    DropFinishedOneShots();
    const double now = Now();
    // Recorded before the push, which moves the clip away.
    Record(AudioEvent::Kind::PlayOneShot, clip.get(), m_volume * volumeScale, 0.0);
    m_oneShots.push_back(Voice{std::move(clip), now, 0.0, now});
}

void AudioSource::Stop() {
    m_main.reset();
    m_oneShots.clear();
    Record(AudioEvent::Kind::Stop, nullptr, m_volume, 0.0);
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    if (m_main && !IsFinished(*m_main, m_loop, now)) return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [this, now](const Voice& voice) { return !IsFinished(voice, false, now); });
}

float AudioSource::GetAudibleVolume() const {
    if (m_mute) return 0.0f;
    return m_group == nullptr ? m_volume : m_volume * m_group->GetEffectiveVolume();
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 /*position*/, float volume) {
    if (clip == nullptr) return;
    AudioEvent event;
    event.kind = AudioEvent::Kind::PlayClipAtPoint;
    event.clip = clip->GetName();
    event.volume = Mathf::Clamp01(volume);
    event.audibleVolume = event.volume;
    event.time = Now();
    AudioLog::Record(std::move(event));
}

void AudioSource::OnDisable() {
    m_main.reset();
    m_oneShots.clear();
}

// ---- playback arithmetic ----

double AudioSource::PositionNow(const Voice& voice, double now) const {
    // Counts from the later of the two times, so a voice settled during its delay still starts on
    // time. With position 1.5 settled at 10, pitch -2 and now 11, the result is 3.5.
    const double playedSince = std::max(voice.settledAt, voice.startsAt);
    return voice.position + std::max(0.0, now - playedSince) * std::abs(static_cast<double>(m_pitch));
}

bool AudioSource::IsFinished(const Voice& voice, bool loops, double now) const {
    const double length = voice.clip->GetLength();
    // A clip of length 0 is finished at once even when it loops.
    if (loops && length > 0.0) return false;
    return PositionNow(voice, now) >= length;
}

void AudioSource::SettleVoices() {
    const double now = Now();
    auto settle = [this, now](Voice& voice) {
        voice.position = PositionNow(voice, now);
        voice.settledAt = now;
    };
    if (m_main) settle(*m_main);
    for (Voice& voice : m_oneShots) settle(voice);
}

void AudioSource::DropFinishedOneShots() {
    const double now = Now();
    std::erase_if(m_oneShots, [this, now](const Voice& voice) { return IsFinished(voice, false, now); });
}

void AudioSource::Record(AudioEvent::Kind kind, const AudioClip* clip, float volume, double delay) const {
    AudioEvent event;
    event.kind = kind;
    event.clip = clip ? clip->GetName() : std::string();
    event.group = m_group ? m_group->GetName() : std::string();
    event.source = GetName();
    event.volume = volume;
    event.audibleVolume = m_group ? volume * m_group->GetEffectiveVolume() : volume;
    event.pitch = m_pitch;
    event.loop = kind == AudioEvent::Kind::Play && m_loop;
    event.delay = delay;
    event.time = Now();
    AudioLog::Record(std::move(event));
}

}  // namespace platform
