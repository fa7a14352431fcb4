/*
 * Moves a light's intensity to a random target in fixed steps and draws a new target on arrival.
 * Start and FixedUpdate share Step, which interpolates by elapsed time from the intensity where
 * the last leg ended.
 */
#include "game/utils/FlickerLight.h"

#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/Math.h"
#include "platform/frame/Random.h"
#include "platform/frame/Time.h"

void FlickerLight::Start() {
    m_light.Reset(GetGameObject().GetComponent<platform::Light>());
    if (m_light) m_lastIntensity = m_light->GetIntensity();
    Step(platform::Time::fixedDeltaTime());
}

void FlickerLight::FixedUpdate() { Step(platform::Time::fixedDeltaTime()); }

void FlickerLight::Step(float stepTime) {
    m_elapsed += stepTime;
    // An AccelerateTime of zero or less gives a share of 1, which reaches the target in one step
    // and avoids the division.
    const float share = AccelerateTime > 0.0f ? m_elapsed / AccelerateTime : 1.0f;
    const float intensity = platform::Mathf::Lerp(m_lastIntensity, m_targetIntensity, share);
    if (m_light) m_light->SetIntensity(intensity);
    if (std::abs(intensity - m_targetIntensity) < Tolerance) {
        m_lastIntensity = intensity;
        m_targetIntensity = platform::Random::Range(MinLightIntensity, MaxLightIntensity);
        m_elapsed = 0.0f;
    }
}
