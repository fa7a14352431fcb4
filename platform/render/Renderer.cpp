/*
 * Manages a renderer's material list and its private copy of the first material. The setters clear
 * m_ownsFirst, so the next GetMaterial() copies again.
 */
#include "platform/render/Renderer.h"

namespace platform {

namespace {
// The getters return references, so an absent material needs a lasting null to refer to.
const std::shared_ptr<Material> kNone;
}

// m_ownsFirst is not copied and starts false.
Renderer::Renderer(const Renderer& other) : Component(other), m_materials(other.m_materials) {}

const std::shared_ptr<Material>& Renderer::GetSharedMaterial() const {
    return m_materials.empty() ? kNone : m_materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
    } else {
        m_materials.front() = std::move(material);
    }
    m_ownsFirst = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_ownsFirst = false;
}

const std::shared_ptr<Material>& Renderer::GetMaterial() {
    if (m_materials.empty() || !m_materials.front()) return kNone;
    if (!m_ownsFirst) {
        m_materials.front() = std::make_shared<Material>(*m_materials.front());
        m_ownsFirst = true;
    }
    return m_materials.front();
}

}  // namespace platform
