// The toolkit's own curve: a chain of cubic Bezier curves through control
// points in the object's local space, with points, directions, lengths and
// nearest points along it. The parameter t runs from 0 (first point) to 1
// (last point), either shared out evenly between the curves (uniform) or in
// proportion to their lengths (distributed), so that equal steps of t cover
// roughly equal distances.
//
// Control points: junctions sit at 0, 3, 6, ..., 3n for n curves; curve k
// runs from junction 3k through the handles 3k + 1 and 3k + 2 to 3k + 3. A
// junction and its two handles share one mode, which every edit keeps.
#pragma once

#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Math.h"

namespace TBGameplay {

enum class BezierControlPointMode : int { Free = 0, Aligned = 1, Mirrored = 2 };

class Spline : public platform::Cloneable<Spline> {
public:
    static constexpr const char* kTypeName = "TBGameplay.Spline";

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }
    bool Loop() const { return m_loop; }
    // Closing the chain puts the last point on the first and gives the last
    // junction the first one's mode; opening only clears the flag.
    void SetLoop(bool loop);
    // The control-point list itself.
    std::vector<platform::Vector3>& Points() { return m_points; }
    const std::vector<platform::Vector3>& Points() const { return m_points; }
    void SetPoints(std::vector<platform::Vector3> points) { m_points = std::move(points); }
    bool IsInWorldSpace() const { return m_isInWorldSpace; }

    // An index outside the points or modes throws std::out_of_range.
    platform::Vector3 GetControlPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }
    // Takes world coordinates in world-space mode. A junction carries its
    // handles along; the junction's mode is then enforced.
    void SetControlPoint(int index, platform::Vector3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    // Splits the curve that ends at junction number point: a new junction
    // halfway between its two junctions, with unit handles along x.
    void AddPointAtIndex(int point);

    // With the spline's mapping, in world coordinates in world-space mode.
    platform::Vector3 GetPoint(float t) const;
    // In local coordinates, with the mapping asked for.
    platform::Vector3 GetPointInternal(float t, bool distributedEvaluation) const;
    // The derivative on the uniform mapping, less the object's local position.
    platform::Vector3 GetVelocity(float t) const;
    // Polyline length between two parameters (uniform mapping, local units):
    // the range is cut into the same number of pieces whatever its size.
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const;
    // The nearest of the points sampled at t = 0, step, 2 step, ... below 1;
    // normalizedT is the t where it lies (-1 when nothing was sampled).
    platform::Vector3 FindClosestPoint(platform::Vector3 worldPos, float& normalizedT, float accuracy) const;

    void InitSpline();
    void Reset();

    bool ShowDirection() const { return m_showDirection; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }
    platform::Color GetDirectionColour() const { return m_directionColour; }
    float GetDirectionScale() const { return m_directionScale; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }

    // Each curve's share of the total length, computed once on creation.
    const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }

    void Awake() override;

    // Set by the scene.
    std::vector<BezierControlPointMode> m_modes{BezierControlPointMode::Free, BezierControlPointMode::Free};
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    platform::Color m_directionColour{0.0f, 1.0f, 0.0f, 1.0f};
    int m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;

private:
    struct CurvePlace {
        int firstPoint;
        float local;
    };

    static platform::Vector3 GetPoint(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2,
                                      platform::Vector3 p3, float t);
    static platform::Vector3 GetFirstDerivative(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2,
                                                platform::Vector3 p3, float t);
    static float AccuracyToStepSize(float accuracy);

    CurvePlace SelectCurve(float t, bool distributedEvaluation) const;
    float DistributedToUniform(float t) const;
    void EnforceMode(int index);
    void CalculateDistribution();
    int LastJunction() const { return CurveCount(); }

    std::vector<platform::Vector3> m_points{{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f},
                                            {4.0f, 0.0f, 0.0f}};
    bool m_loop = false;
    std::vector<float> m_segmentDistribution;
};

}  // namespace TBGameplay
