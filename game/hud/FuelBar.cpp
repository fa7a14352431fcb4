/*
 * Resizes the inner bar by its local x scale, unclamped: 0.25 gives a quarter of unit scale.
 */
#include "game/hud/FuelBar.h"

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Transform.h"

void FuelBar::Show(float fullness) {
    if (!m_inner) return;
    platform::Transform& inner = m_inner->GetTransform();
    platform::Vector3 scale = inner.GetLocalScale();
    scale.x = fullness;
    inner.SetLocalScale(scale);
}
