// An emitter of particles: playing or stopped, with an emission rate over
// time. Headless, it counts what it would have emitted, in scaled time,
// while it plays on an active object.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace platform {

class ParticleSystem : public Cloneable<ParticleSystem> {
public:
    ParticleSystem() { SetUpdateIdle(true); }

    // With children, every particle system beneath this object does the same.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool IsPlaying() const { return m_playing; }

    // Particles per second; negative rates count as 0.
    float GetEmissionRateOverTime() const { return m_rateOverTime; }
    void SetEmissionRateOverTime(float rate);
    // Starts playing when it wakes (the default), as placed effects do.
    bool GetPlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_playOnAwake = playOnAwake; }
    // Emitted since it was made, whole particles only.
    long GetEmittedCount() const { return static_cast<long>(m_emitted); }

    void Awake() override;
    void Update() override;

private:
    void SetPlaying(bool playing, bool withChildren);
    // A stopped emitter has nothing to count: its Update is skipped.
    void SetPlayingFlag(bool playing) {
        m_playing = playing;
        SetUpdateIdle(!playing);
    }

    bool m_playing = false;
    bool m_playOnAwake = true;
    float m_rateOverTime = 10.0f;
    double m_emitted = 0.0;
};

}  // namespace platform
