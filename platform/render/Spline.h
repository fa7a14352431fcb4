// A track-like curve through control points in 3D: a centripetal
// Catmull-Rom chain that passes through every point, so authors write a
// track as the points it runs through (close points for a sharp curve,
// height changes for slopes) and never get loops or cusps from uneven
// spacing. Control points are in the spline object's local space.
//
// Distances are in the spline's length units from its first point; the
// parameter is the share of the length (0 at the start, 1 at the end).
// Both are clamped to the spline. Answers come from a table of samples about
// SAMPLE_SPACING apart, built on refresh: a distance look-up is constant
// time. Cached interpolation blends the two neighbouring samples; exact
// interpolation evaluates the curve itself between them.
//
// Raw answers are in the spline's local space, as stored; World answers are
// turned through the spline object's transform.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Transform.h"
#include "platform/render/Math.h"

namespace platform {

enum class SplineInterpolation { Cached, Exact };
enum class SplineSpace { Raw, World };

struct SplinePoint {
    Vector3 position;
    // Unit direction of travel.
    Vector3 tangent = Vector3::Forward();
    // Looks along the tangent with the space's up as up.
    Quaternion rotation;
};

class Spline : public Cloneable<Spline> {
public:
    static constexpr float SAMPLE_SPACING = 0.5f;
    static constexpr int MIN_SAMPLES_PER_SEGMENT = 8;
    static constexpr int MAX_SAMPLES_PER_SEGMENT = 4096;

    // Each change marks the spline dirty; the next query (or Refresh)
    // rebuilds its table. Fewer than two points make a spline of length 0
    // at the only point (or the origin).
    void SetControlPoints(std::vector<Vector3> points);
    void AddControlPoint(Vector3 point);
    // An index outside the points is refused (logged).
    void SetControlPoint(int index, Vector3 point);
    const std::vector<Vector3>& GetControlPoints() const { return m_controlPoints; }
    int GetControlPointCount() const { return static_cast<int>(m_controlPoints.size()); }

    bool IsDirty() const { return m_dirty; }
    void SetDirty();
    void Refresh() { Rebuild(); }
    // Changes with every rebuild of the table, on any spline: equal versions
    // give equal answers to equal questions.
    uint64_t GetTableVersion() const {
        EnsureFresh();
        return m_tableVersion;
    }

    float GetLength() const {
        EnsureFresh();
        return m_length;
    }
    float DistanceToParameter(float distance) const {
        EnsureFresh();
        if (!(m_length > 0.0f)) return 0.0f;
        return (std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, m_length)) / m_length;
    }
    float ParameterToDistance(float parameter) const;

    SplinePoint EvaluateAtDistance(float distance, SplineInterpolation interpolation = SplineInterpolation::Exact,
                                   SplineSpace space = SplineSpace::Raw) const;
    // The world answer as the spline object's transform had the given pose.
    SplinePoint EvaluateAtDistance(float distance, SplineInterpolation interpolation,
                                   const Transform::Pose& frame) const;
    SplinePoint Evaluate(float parameter, SplineInterpolation interpolation = SplineInterpolation::Exact,
                         SplineSpace space = SplineSpace::Raw) const;

    Vector3 GetPosition(float parameter, SplineInterpolation interpolation = SplineInterpolation::Exact,
                        SplineSpace space = SplineSpace::Raw) const {
        return GetPositionAtDistance(ParameterToDistance(parameter), interpolation, space);
    }
    Quaternion GetOrientation(float parameter, SplineInterpolation interpolation = SplineInterpolation::Exact,
                              SplineSpace space = SplineSpace::Raw) const {
        return Evaluate(parameter, interpolation, space).rotation;
    }
    Vector3 GetTangent(float parameter, SplineInterpolation interpolation = SplineInterpolation::Exact,
                       SplineSpace space = SplineSpace::Raw) const {
        return Evaluate(parameter, interpolation, space).tangent;
    }
    // The position alone, without the direction and rotation worked out.
    Vector3 GetPositionAtDistance(float distance, SplineInterpolation interpolation = SplineInterpolation::Exact,
                                  SplineSpace space = SplineSpace::Raw) const;
    // The world position as the spline object's transform had the given pose.
    Vector3 GetPositionAtDistance(float distance, SplineInterpolation interpolation,
                                  const Transform::Pose& frame) const;
    Vector3 GetTangentAtDistance(float distance, SplineInterpolation interpolation = SplineInterpolation::Exact,
                                 SplineSpace space = SplineSpace::Raw) const {
        return EvaluateAtDistance(distance, interpolation, space).tangent;
    }
    Quaternion GetOrientationAtDistance(float distance,
                                        SplineInterpolation interpolation = SplineInterpolation::Exact,
                                        SplineSpace space = SplineSpace::Raw) const {
        return EvaluateAtDistance(distance, interpolation, space).rotation;
    }

    // A raw point or direction turned through the spline object's transform.
    SplinePoint ToWorld(const SplinePoint& raw) const { return ToWorld(raw, GetTransform().GetWorldPose()); }
    static SplinePoint ToWorld(const SplinePoint& raw, const Transform::Pose& frame);

    // Followers may hold poses worked out from the table: they are settled first.
    ~Spline() override;

private:
    // One span between two control points: p(u) = ((a u + b) u + c) u + d.
    struct Segment {
        Vector3 a, b, c, d;
        Vector3 Position(float u) const { return ((a * u + b) * u + c) * u + d; }
        Vector3 Derivative(float u) const { return (a * (3.0f * u) + b * 2.0f) * u + c; }
    };
    struct Sample {
        float distance;
        int segment;
        float u;
        Vector3 position;
        Vector3 tangent;
    };

    // How many built tables are kept for splines with the same points.
    static constexpr size_t KEPT_TABLES = 16;
    struct KeptTable;
    static std::vector<KeptTable>& KeptTables();

    void EnsureFresh() const {
        if (m_dirty) Rebuild();
    }
    // The raw point (no rotation yet; no tangent either unless asked for);
    // the table is fresh.
    SplinePoint RawPointAt(float distance, SplineInterpolation interpolation, bool withTangent = true) const;
    void Rebuild() const;
    void BuildSegments() const;
    void BuildSamples() const;
    void BuildDistanceIndex() const;
    // The sample at or before distance; distance must lie in 0..length.
    int SampleIndexAt(float distance) const;
    SplinePoint Degenerate() const;

    std::vector<Vector3> m_controlPoints;
    // The table, rebuilt from the points on refresh.
    mutable bool m_dirty = true;
    mutable uint64_t m_tableVersion = 0;
    mutable float m_length = 0.0f;
    mutable float m_bucketLength = 1.0f;
    mutable std::vector<Segment> m_segments;
    mutable std::vector<Sample> m_samples;
    mutable std::vector<int> m_bucketFirstSample;
};

}  // namespace platform
