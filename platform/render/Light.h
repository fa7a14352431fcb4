// A light source on an object: kind, colour, intensity and reach. Headless:
// state only.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/render/Color.h"
#include "platform/objects/Component.h"

namespace platform {

// How the light spreads; the value is only stored and read back here.
enum class LightType { Directional, Point, Spot };

// Four independent values: no setter clamps, rejects or adjusts another field, so a getter answers
// exactly what was last set.
class Light : public Cloneable<Light> {
public:
    LightType GetType() const { return m_type; }
    void SetType(LightType type) { m_type = type; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float GetRange() const { return m_range; }
    void SetRange(float range) { m_range = range; }

private:
    // Until set otherwise, a light is a white point light of intensity 1 and range 10.
    LightType m_type = LightType::Point;
    Color m_color = Color::White();
    float m_intensity = 1.0f;
    float m_range = 10.0f;
};

}  // namespace platform
