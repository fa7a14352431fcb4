// A line through a list of points with a width along it. Headless: state only.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/AnimationCurve.h"
#include "platform/objects/Cloneable.h"
#include "platform/render/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

class LineRenderer : public Cloneable<LineRenderer, Renderer> {
public:
    int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
    // New points are at the origin; refused (logged) when negative.
    void SetPositionCount(int count);
    // Index outside the points: the origin, or refused (logged) when setting.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    const std::vector<Vector3>& GetPositions() const { return m_positions; }
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }

    // Width at each share (0..1) of the line, times the multiplier.
    const AnimationCurve& GetWidthCurve() const { return m_widthCurve; }
    void SetWidthCurve(AnimationCurve curve) { m_widthCurve = std::move(curve); }
    float GetWidthMultiplier() const { return m_widthMultiplier; }
    void SetWidthMultiplier(float multiplier) { m_widthMultiplier = multiplier; }
    // Points in world space, or local to the object.
    bool GetUseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace) { m_useWorldSpace = useWorldSpace; }

private:
    std::vector<Vector3> m_positions;
    AnimationCurve m_widthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float m_widthMultiplier = 1.0f;
    bool m_useWorldSpace = true;
};

}  // namespace platform
