// Renderers: what draws an object and with which materials. Headless, they
// hold that state for the game and tests.
//
// The shared material is the asset itself: changing it changes every
// renderer using it. GetMaterial() gives this renderer its own copy on first
// use (until a new material is set), so per-object changes such as a
// scrolling texture stay on this object.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/render/Color.h"
#include "platform/objects/Component.h"
#include "platform/render/Material.h"

namespace platform {

class Renderer : public Component {
public:
    // Null when there is none.
    const std::shared_ptr<Material>& GetSharedMaterial() const;
    // Sets the first material.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of the first material (made once); null without one.
    const std::shared_ptr<Material>& GetMaterial();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

protected:
    Renderer() = default;
    // Copies share the materials, including an own copy: the copy makes its own on use.
    Renderer(const Renderer& other);

private:
    std::vector<std::shared_ptr<Material>> m_materials;
    bool m_ownsFirst = false;
};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {};

class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, Renderer> {};

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
public:
    // The sprite's resource name; empty for none.
    const std::string& GetSprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }

private:
    std::string m_sprite;
    Color m_color = Color::White();
};

}  // namespace platform
