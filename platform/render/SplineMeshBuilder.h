// Builds scenery by extruding a profile along a spline (fences, walls,
// tunnels). Headless it builds nothing and holds its spline and materials.
#pragma once

#include <memory>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Material.h"
#include "platform/objects/Ref.h"
#include "platform/render/Spline.h"

namespace platform {

class SplineMeshBuilder : public Cloneable<SplineMeshBuilder> {
public:
    Spline* GetSpline() const { return m_spline.Get(); }
    void SetSpline(Spline* spline) { m_spline.Reset(spline); }

    const std::vector<std::shared_ptr<Material>>& GetMaterials() const { return m_materials; }
    // Grows the list as needed; refused (logged) for a negative index.
    void SetMaterial(int index, std::shared_ptr<Material> material);

    static constexpr auto References() { return ReferenceList(&SplineMeshBuilder::m_spline); }

private:
    Ref<Spline> m_spline;
    std::vector<std::shared_ptr<Material>> m_materials;
};

}  // namespace platform
