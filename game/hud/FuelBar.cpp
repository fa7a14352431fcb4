#include "game/hud/FuelBar.h"

#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/Transform.h"

void FuelBar::Show(float fullness) {
    if (!m_inner) return;
    platform::Transform& inner = m_inner->GetTransform();
    platform::Vector3 scale = inner.GetLocalScale();
    scale.x = fullness;
    inner.SetLocalScale(scale);
}
