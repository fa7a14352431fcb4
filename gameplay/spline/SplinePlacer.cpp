/*
 * Spawns copies of a template at even steps of t along a spline, once, in Start. Start checks the
 * spline, the template path and the density before it works out the step; PlaceCopy then makes,
 * positions and optionally turns one copy.
 */
#include "gameplay/spline/SplinePlacer.h"

#include <cmath>

#include "platform/frame/Log.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

void SplinePlacer::Start() {
    if (!m_spline) {
        platform::Log::Error("Spline is null (" + GetName() + ")");
        return;
    }
    if (m_objectToSpawn.empty()) {
        platform::Log::Error("Object to spawn on spline is null (" + GetName() + ")");
        return;
    }
    // An endless density would place copies without end.
    if (!(m_density > 0.0f) || !std::isfinite(m_density)) return;
    const float step = 1.0f / m_density;
    float t = 0.0f;
    // The count k ends the loop, not the rounded t. Density 3 places copies at t = 0, 1/3 and 2/3
    // and stops at k = 3; density 2.5 also places three, at 0, 0.4 and 0.8.
    for (int k = 1;; ++k) {
        PlaceCopy(t);
        if (!(m_density > static_cast<float>(k))) break;
        t += step;
    }
}

void SplinePlacer::PlaceCopy(float t) {
    platform::GameObject* copy = platform::Instantiate(m_objectToSpawn, &GetGameObject());
    if (copy == nullptr) return;
    platform::Transform& transform = copy->GetTransform();
    // The position must be set before the turn, because the point to look at is reckoned from it.
    transform.SetPositionAndRotation(m_spline->GetPoint(t), platform::Quaternion::Identity());
    if (!m_faceDirection) return;
    // Each copy faces along the spline at its own t.
    LookAt(transform, transform.GetPosition() + m_spline->GetVelocity(t), AxisOf(GetTransform(), m_rotationDirection));
}

}  // namespace TBGameplay
