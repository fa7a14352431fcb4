// Scenery: a light whose intensity drifts towards random targets, one after
// another, in the physics step.
#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class Light;
}

class FlickerLight : public platform::Component {
public:
    static constexpr float Tolerance = 0.0001f;

    float MinLightIntensity = 0.5f;
    float MaxLightIntensity = 2.3f;
    float AccelerateTime = 0.15f;

    float GetTargetIntensity() const { return m_targetIntensity; }

    void Start() override;
    void FixedUpdate() override;

private:
    void Step(float stepTime);

    platform::Ref<platform::Light> m_light;
    float m_targetIntensity = 1.0f;
    float m_lastIntensity = 1.0f;
    float m_elapsed = 0.0f;
};
