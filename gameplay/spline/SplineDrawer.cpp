/*
 * Samples a spline at even steps of t and hands the points to a line renderer. Start gets that
 * renderer, from the template when a path is set and otherwise on a new object, then takes the
 * first samples; FixedUpdate samples again only when real-time updates are on. AddPointsSpline
 * leaves the line as it is while the spline or the renderer is missing.
 */
#include "gameplay/spline/SplineDrawer.h"

#include <cmath>
#include <vector>

#include "platform/frame/Log.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

void SplineDrawer::Start() {
    if (!m_spline) {
        platform::Log::Error("Spline is null (" + GetName() + ")");
        return;
    }
    // A line from a template keeps its own look: m_lineMat and m_lineCurve apply only to the line
    // made from scratch below.
    if (!m_lineRenderTemplate.empty()) {
        platform::GameObject* line = platform::Instantiate(m_lineRenderTemplate, &GetGameObject());
        if (line != nullptr) m_lr = line->GetComponent<platform::LineRenderer>();
        AddPointsSpline();
        return;
    }
    platform::GameObject& line = platform::GameObject::Create(LINE_OBJECT_NAME, &GetGameObject());
    m_lr = &line.AddComponent<platform::LineRenderer>();
    AddPointsSpline();
    if (m_lineMat) m_lr->SetSharedMaterial(m_lineMat);
    m_lr->SetWidthCurve(m_lineCurve);
}

void SplineDrawer::FixedUpdate() {
    if (m_updateInRealtime) AddPointsSpline();
}

void SplineDrawer::AddPointsSpline() {
    if (!m_spline || !m_lr) return;
    std::vector<platform::Vector3> points;
    // t is accumulated, as the samples have always been taken. An accuracy
    // that is no number draws nothing rather than sampling without end.
    if (m_accuracy >= 0.0f && std::isfinite(m_accuracy)) {
        const float step = 1.0f / m_accuracy;
        float t = 0.0f;
        // The count of points ends the loop, not t, so rounding in t can't add or drop one.
        // Accuracy 2.5 gives t = 0, 0.4 and 0.8; accuracy 0 still gives the point at t = 0.
        do {
            points.push_back(m_spline->GetPoint(t));
            t += step;
        } while (static_cast<float>(points.size()) <= m_accuracy);
    }
    m_lr->SetPositions(std::move(points));
}

}  // namespace TBGameplay
