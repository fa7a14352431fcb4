// Seasonal scenery: the material of the current season on the object's mesh
// and, when the scenery is extruded along a spline, on its builder. A
// season without a material leaves the scenery as it is.
#pragma once

#include <array>
#include <memory>

#include "game/seasons/SeasonsManager.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SplineMeshBuilder.h"

class SeasonVisualChanger : public platform::Component {
public:
    struct SeasonData {
        SeasonsManager::Season m_season = SeasonsManager::Season::SPRING;
        std::shared_ptr<platform::Material> m_material;
    };

    static constexpr const char* kTypeName = "SeasonVisualChanger";

    std::shared_ptr<platform::Material> m_spring;
    std::shared_ptr<platform::Material> m_summer;
    std::shared_ptr<platform::Material> m_autumn;
    std::shared_ptr<platform::Material> m_winter;
    platform::Ref<platform::SplineMeshBuilder> m_buildVolumeMesh;

    // The current season's material; null for a season outside spring ..
    // winter or without a season manager.
    std::shared_ptr<platform::Material> GetMat() const;

    void Awake() override;
    void Start() override;

private:
    platform::Ref<platform::MeshRenderer> m_mesh;
    std::array<SeasonData, 4> m_seasonData;
};
