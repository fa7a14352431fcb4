// Surface settings shared by the renderers that use them: main colour and
// main texture with its offset and scale. Shared as std::shared_ptr: a
// material asset is used by many renderers at once.
#pragma once

#include <string>
#include <utility>

#include "platform/render/Color.h"
#include "platform/render/Math.h"

namespace platform {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // The texture's resource name; empty for none.
    const std::string& GetMainTexture() const { return m_mainTexture; }
    void SetMainTexture(std::string texture) { m_mainTexture = std::move(texture); }
    Vector2 GetMainTextureOffset() const { return m_mainTextureOffset; }
    void SetMainTextureOffset(Vector2 offset) { m_mainTextureOffset = offset; }
    Vector2 GetMainTextureScale() const { return m_mainTextureScale; }
    void SetMainTextureScale(Vector2 scale) { m_mainTextureScale = scale; }

    // This material's colour and texture placement between start's and
    // end's (t clamped to 0..1); the texture switches to end's from t 0.5.
    void Lerp(const Material& start, const Material& end, float t);

private:
    std::string m_name;
    Color m_color = Color::White();
    std::string m_mainTexture;
    Vector2 m_mainTextureOffset;
    Vector2 m_mainTextureScale = Vector2::One();
};

}  // namespace platform
