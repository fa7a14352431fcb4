/*
 * Blends two materials into this one, whose name stays as it was.
 */
#include "platform/render/Material.h"

namespace platform {

void Material::Lerp(const Material& start, const Material& end, float t) {
    // Clamped once for all fields: t 1.5 gives end's values, not an overshoot.
    const float f = Mathf::Clamp01(t);
    auto mix = [f](float a, float b) { return a + (b - a) * f; };
    m_color = {mix(start.m_color.r, end.m_color.r), mix(start.m_color.g, end.m_color.g),
               mix(start.m_color.b, end.m_color.b), mix(start.m_color.a, end.m_color.a)};
    m_mainTextureOffset = Vector2::Lerp(start.m_mainTextureOffset, end.m_mainTextureOffset, f);
    m_mainTextureScale = Vector2::Lerp(start.m_mainTextureScale, end.m_mainTextureScale, f);
    // Names cannot be mixed, so one is picked.
    m_mainTexture = f < 0.5f ? start.m_mainTexture : end.m_mainTexture;
}

}  // namespace platform
