/*
 * Picks a material by the season of the current level, giving it to the spline builder in Awake
 * and to the object's own mesh in Start. Both steps go through GetMat, which reads the table that
 * Awake fills, so the table has to be built first.
 */
#include "game/seasons/SeasonVisualChanger.h"

#include "platform/objects/GameObject.h"

void SeasonVisualChanger::Awake() {
    // GetMat uses the season number as an index, so the rows must follow the values of the enum:
    // AUTUMN is 2 and sits in row 2.
    m_seasonData = {SeasonData{SeasonsManager::Season::SPRING, m_spring},
                    SeasonData{SeasonsManager::Season::SUMMER, m_summer},
                    SeasonData{SeasonsManager::Season::AUTUMN, m_autumn},
                    SeasonData{SeasonsManager::Season::WINTER, m_winter}};
    m_mesh.Reset(GetGameObject().GetComponent<platform::MeshRenderer>());
    if (m_buildVolumeMesh) {
        if (std::shared_ptr<platform::Material> material = GetMat()) m_buildVolumeMesh->SetMaterial(0, material);
    }
}

void SeasonVisualChanger::Start() {
    std::shared_ptr<platform::Material> material = GetMat();
    if (material && m_mesh) m_mesh->SetSharedMaterial(std::move(material));
}

std::shared_ptr<platform::Material> SeasonVisualChanger::GetMat() const {
    const SeasonsManager* seasons = SeasonsManager::Find();
    const std::optional<int> season = seasons != nullptr ? seasons->GetSeason(0) : std::nullopt;
    if (!season || *season < 0 || *season >= static_cast<int>(m_seasonData.size())) return nullptr;
    return m_seasonData[static_cast<size_t>(*season)].m_material;
}
