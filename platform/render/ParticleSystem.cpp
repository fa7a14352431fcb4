/*
 * Starts and stops emitters and counts what a playing one would have emitted. Play, Stop and
 * waking all end in SetPlayingFlag, so the flag and the idle state of Update change together.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/frame/Time.h"

namespace platform {

void ParticleSystem::Play(bool withChildren) { SetPlaying(true, withChildren); }

void ParticleSystem::Stop(bool withChildren) { SetPlaying(false, withChildren); }

void ParticleSystem::SetEmissionRateOverTime(float rate) {
    // NaN fails the comparison and infinity the finite test, so both become 0.
    m_rateOverTime = rate > 0.0f && std::isfinite(rate) ? rate : 0.0f;
}

void ParticleSystem::Awake() {
    if (m_playOnAwake) SetPlayingFlag(true);
}

void ParticleSystem::Update() {
    // Fractions are kept between frames: rate 10 over 0.05 s adds 0.5.
    if (m_playing) m_emitted += static_cast<double>(m_rateOverTime) * Time::deltaTime();
}

void ParticleSystem::SetPlaying(bool playing, bool withChildren) {
    if (!withChildren) {
        SetPlayingFlag(playing);
        return;
    }
    for (ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        system->SetPlayingFlag(playing);
    }
}

}  // namespace platform
