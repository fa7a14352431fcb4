/*
 * Stores materials by slot in a list that grows on demand.
 */
#include "platform/render/SplineMeshBuilder.h"

#include <string>
#include <utility>

#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"

namespace platform {

void SplineMeshBuilder::SetMaterial(int index, std::shared_ptr<Material> material) {
    if (index < 0) {
        Log::Error("SplineMeshBuilder::SetMaterial: index " + std::to_string(index) + " refused on " + GetName());
        return;
    }
    // Index 3 on an empty list makes four slots, of which 0 to 2 stay null. The sign check above
    // keeps the cast from wrapping to a huge size.
    if (static_cast<size_t>(index) >= m_materials.size()) m_materials.resize(static_cast<size_t>(index) + 1);
    m_materials[static_cast<size_t>(index)] = std::move(material);
}

}  // namespace platform
