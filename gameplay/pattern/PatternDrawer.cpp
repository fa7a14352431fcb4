/*
 * Makes a child line object for a POSITION movement, either from a template or from a bare object
 * that gets the drawer's material and width curve. The end points are read once in Start, so a
 * later change to a movement does not move its line.
 */
#include "gameplay/pattern/PatternDrawer.h"

#include "gameplay/pattern/PatternMovement.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/LineRenderer.h"

namespace TBGameplay {

void PatternDrawer::Start() {
    for (PatternMovement* movement : GetGameObject().GetComponents<PatternMovement>()) {
        if (movement->PatternType() != PatternMovement::TYPE::POSITION) continue;
        const std::vector<platform::Vector3> ends{movement->Initial(), movement->End()};
        if (!m_lineRenderTemplate.empty()) {
            platform::GameObject* line = platform::Instantiate(m_lineRenderTemplate, &GetGameObject());
            if (line == nullptr) continue;
            // A template keeps its own material and width; just the points are written to it here.
            if (auto* renderer = line->GetComponent<platform::LineRenderer>()) renderer->SetPositions(ends);
            continue;
        }
        platform::GameObject& line = platform::GameObject::Create(LINE_OBJECT_NAME, &GetGameObject());
        auto& renderer = line.AddComponent<platform::LineRenderer>();
        renderer.SetPositions(ends);
        if (m_lineMat) renderer.SetSharedMaterial(m_lineMat);
        renderer.SetWidthCurve(m_lineCurve);
    }
}

}  // namespace TBGameplay
