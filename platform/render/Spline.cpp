/*
 * Turns control points into a smooth curve that is asked for position, tangent and rotation by
 * distance along it. Changing the points only marks the tables dirty; Rebuild lays out cubic
 * segments, samples with their running distance, and buckets that index the samples. A query calls
 * EnsureFresh before reading the tables, finds the two samples around its distance, interpolates
 * in raw space, and for a world answer places the result with a pose.
 */
#include "platform/render/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/frame/Log.h"
#include "platform/objects/Transform.h"

namespace platform {

namespace {

// Spans shorter than this count as zero length when choosing knot spacing.
constexpr float kMinKnotSpacing = 1e-4f;
// Chords taken to estimate a span's length before sampling it.
constexpr int kLengthProbes = 16;

// A chord of 4 gives 2 and one of 9 gives 3. This spacing keeps a span free of cusps and loops
// when close and distant points are neighbours.
float KnotSpacing(Vector3 from, Vector3 to) {
    // Centripetal: the square root of the chord length.
    return std::sqrt(Vector3::Distance(from, to));
}

Vector3 UnitOr(Vector3 direction, Vector3 fallback) {
    // Normalized() answers exactly zero when there is no usable direction, which the test below
    // relies on.
    const Vector3 unit = direction.Normalized();
    return unit.SqrMagnitude() > 0.0f ? unit : fallback;
}

float ClampFinite(float value, float min, float max) {
    // std::clamp would hand NaN back, and it would then reach the cast to a bucket index.
    // Infinities need no case: they clamp to a bound.
    if (std::isnan(value)) return min;
    return std::clamp(value, min, max);
}

}  // namespace

// Runs while the points and tables still exist, as members are destroyed after this body.
Spline::~Spline() { Transform::ResolvePendingPoses(); }

void Spline::SetDirty() {
    // Pending poses are resolved against the curve as it was, so the setters call SetDirty before
    // they touch m_controlPoints.
    Transform::ResolvePendingPoses();
    m_dirty = true;
}

void Spline::SetControlPoints(std::vector<Vector3> points) {
    SetDirty();
    m_controlPoints = std::move(points);
}

void Spline::AddControlPoint(Vector3 point) {
    SetDirty();
    m_controlPoints.push_back(point);
}

void Spline::SetControlPoint(int index, Vector3 point) {
    if (index < 0 || index >= GetControlPointCount()) {
        Log::Error("Spline::SetControlPoint: index " + std::to_string(index) + " outside " +
                   std::to_string(GetControlPointCount()) + " points refused");
        return;
    }
    SetDirty();
    m_controlPoints[static_cast<size_t>(index)] = point;
}

float Spline::ParameterToDistance(float parameter) const {
    // m_length is only current after this. The parameter is a share of length, not of points: 0.25
    // on a length of 80 is distance 20.
    EnsureFresh();
    return ClampFinite(parameter, 0.0f, 1.0f) * m_length;
}

SplinePoint Spline::Evaluate(float parameter, SplineInterpolation interpolation, SplineSpace space) const {
    return EvaluateAtDistance(ParameterToDistance(parameter), interpolation, space);
}

SplinePoint Spline::EvaluateAtDistance(float distance, SplineInterpolation interpolation,
                                       SplineSpace space) const {
    EnsureFresh();
    if (space == SplineSpace::World) return ToWorld(RawPointAt(distance, interpolation));
    SplinePoint point = RawPointAt(distance, interpolation);
    point.rotation = Quaternion::LookRotation(point.tangent, Vector3::Up());
    return point;
}

SplinePoint Spline::EvaluateAtDistance(float distance, SplineInterpolation interpolation,
                                       const Transform::Pose& frame) const {
    EnsureFresh();
    return ToWorld(RawPointAt(distance, interpolation), frame);
}

Vector3 Spline::GetPositionAtDistance(float distance, SplineInterpolation interpolation, SplineSpace space) const {
    EnsureFresh();
    const Vector3 raw = RawPointAt(distance, interpolation, false).position;
    if (space == SplineSpace::Raw) return raw;
    // As ToWorld places it.
    const Transform::Pose& frame = GetTransform().GetWorldPose();
    return frame.position + frame.rotation * Vector3::Scale(frame.scale, raw);
}

Vector3 Spline::GetPositionAtDistance(float distance, SplineInterpolation interpolation,
                                      const Transform::Pose& frame) const {
    EnsureFresh();
    const Vector3 raw = RawPointAt(distance, interpolation, false).position;
    return frame.position + frame.rotation * Vector3::Scale(frame.scale, raw);
}

SplinePoint Spline::RawPointAt(float distance, SplineInterpolation interpolation, bool withTangent) const {
    // Rebuild leaves the samples empty for fewer than two control points.
    if (m_samples.size() < 2) return Degenerate();
    const float d = ClampFinite(distance, 0.0f, m_length);
    const int index = SampleIndexAt(d);
    const Sample& from = m_samples[static_cast<size_t>(index)];
    const Sample& to = m_samples[static_cast<size_t>(index) + 1];
    const float gap = to.distance - from.distance;
    // With samples at 4.0 and 4.5, d 4.125 gives f 0.25. Coinciding samples have no gap, and f 0
    // avoids dividing by it.
    const float f = gap > 0.0f ? std::clamp((d - from.distance) / gap, 0.0f, 1.0f) : 0.0f;

    SplinePoint point;
    if (interpolation == SplineInterpolation::Cached) {
        point.position = Vector3::LerpUnclamped(from.position, to.position, f);
        // A blend of two unit tangents is shorter than 1, and opposite ones cancel out halfway;
        // then the earlier tangent stands.
        if (withTangent) point.tangent = UnitOr(Vector3::LerpUnclamped(from.tangent, to.tangent, f), from.tangent);
    } else {
        // The next sample may open the next span: it is u = 1 of this one.
        const float toU = to.segment == from.segment ? to.u : 1.0f;
        // From u 0.9 with the next sample in another segment, f 0.5 gives u 0.95.
        const float u = from.u + (toU - from.u) * f;
        const Segment& segment = m_segments[static_cast<size_t>(from.segment)];
        point.position = segment.Position(u);
        if (withTangent) point.tangent = UnitOr(segment.Derivative(u), from.tangent);
    }
    // The world answer looks along its own tangent, so the raw rotation is
    // only looked for a raw answer.
    return point;
}

SplinePoint Spline::ToWorld(const SplinePoint& raw, const Transform::Pose& frame) {
    // The arithmetic of the transform's own TransformPoint, lossy scale,
    // TransformDirection and Up, on the given pose.
    SplinePoint world;
    world.position = frame.position + frame.rotation * Vector3::Scale(frame.scale, raw.position);
    // Scale acts along the object's own axes, so it comes before the rotation.
    const Vector3 scaled = Vector3::Scale(raw.tangent, frame.scale);
    const Vector3 turned = (frame.rotation * scaled).Normalized();
    // A scale of zero along the tangent leaves the unscaled direction.
    world.tangent = turned.SqrMagnitude() > 0.0f ? turned : frame.rotation * raw.tangent;
    // The up hint turns with the frame, so a rolled object rolls the answer too.
    world.rotation = Quaternion::LookRotation(world.tangent, frame.rotation * Vector3::Up());
    return world;
}

// The tables of the splines built last, by their control points: levels
// that come round again lay the same track, whose table is then copied
// instead of worked out again (the same points give the same table).
struct Spline::KeptTable {
    std::vector<Vector3> controlPoints;
    float length = 0.0f;
    float bucketLength = 1.0f;
    std::vector<Segment> segments;
    std::vector<Sample> samples;
    std::vector<int> bucketFirstSample;
};

std::vector<Spline::KeptTable>& Spline::KeptTables() {
    // One list for all splines, in the order the tables were built.
    static std::vector<KeptTable> kept;
    return kept;
}

void Spline::Rebuild() const {
    static uint64_t s_lastTableVersion = 0;
    // The counter is shared, so no two rebuilds carry the same version, even on different splines
    // or when the table is copied or left empty.
    m_tableVersion = ++s_lastTableVersion;
    m_dirty = false;
    m_segments.clear();
    m_samples.clear();
    m_bucketFirstSample.clear();
    m_length = 0.0f;
    if (m_controlPoints.size() < 2) return;
    std::vector<KeptTable>& kept = KeptTables();
    for (const KeptTable& table : kept) {
        // Sizes are compared first so that memcmp stays inside both arrays.
        if (table.controlPoints.size() != m_controlPoints.size() ||
            std::memcmp(table.controlPoints.data(), m_controlPoints.data(), m_controlPoints.size() * sizeof(Vector3)) !=
                0) {
            continue;
        }
        m_length = table.length;
        m_bucketLength = table.bucketLength;
        m_segments = table.segments;
        m_samples = table.samples;
        m_bucketFirstSample = table.bucketFirstSample;
        return;
    }
    // The order matters: samples are taken from the segments and add up m_length, which the index
    // then divides into buckets.
    BuildSegments();
    BuildSamples();
    BuildDistanceIndex();
    // A hit does not move its table, so the one dropped was built longest ago, however recently it
    // was used.
    if (kept.size() >= KEPT_TABLES) kept.erase(kept.begin());
    kept.push_back({m_controlPoints, m_length, m_bucketLength, m_segments, m_samples, m_bucketFirstSample});
}

void Spline::BuildSegments() const {
    const auto& p = m_controlPoints;
    const size_t n = p.size();
    // Mirrored end points let the first and last spans leave and arrive
    // along their own chords.
    auto at = [&](size_t i, int offset) -> Vector3 {
        const auto index = static_cast<long>(i) + offset;
        if (index < 0) return p[0] * 2.0f - p[1];
        if (index >= static_cast<long>(n)) return p[n - 1] * 2.0f - p[n - 2];
        return p[static_cast<size_t>(index)];
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3 p0 = at(i, -1), p1 = p[i], p2 = p[i + 1], p3 = at(i, 2);
        // dt1 is settled first because its neighbours fall back to it. Coinciding points would
        // otherwise divide by zero below.
        float dt1 = KnotSpacing(p1, p2);
        if (dt1 < kMinKnotSpacing) dt1 = 1.0f;
        float dt0 = KnotSpacing(p0, p1);
        if (dt0 < kMinKnotSpacing) dt0 = dt1;
        float dt2 = KnotSpacing(p2, p3);
        if (dt2 < kMinKnotSpacing) dt2 = dt1;
        // Tangents per unit of knot spacing, scaled by dt1 below to fit u running 0..1. Evenly
        // spaced points 0, 1, 2 with spacing 1 give 1 - 2/2 + 1 = 1.
        Vector3 m1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
        Vector3 m2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
        m1 *= dt1;
        m2 *= dt1;
        // Coefficients of u cubed, u squared, u and 1: at u 0 only p1 remains, and at u 1 all but
        // p2 cancels.
        m_segments.push_back({p1 * 2.0f - p2 * 2.0f + m1 + m2, p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2, m1, p1});
    }
}

void Spline::BuildSamples() const {
    // Starting at the first sample's own position makes its distance 0.
    Vector3 previous = m_segments.front().Position(0.0f);
    Vector3 lastTangent = UnitOr(m_segments.front().Derivative(0.0f), Vector3::Forward());
    auto add = [&](int segment, float u) {
        const Segment& s = m_segments[static_cast<size_t>(segment)];
        const Vector3 position = s.Position(u);
        m_length += Vector3::Distance(previous, position);
        previous = position;
        // Where the derivative vanishes, the last good tangent carries on.
        lastTangent = UnitOr(s.Derivative(u), lastTangent);
        m_samples.push_back({m_length, segment, u, position, lastTangent});
    };
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const Segment& segment = m_segments[i];
        float estimate = 0.0f;
        for (int k = 0; k < kLengthProbes; ++k) {
            estimate += Vector3::Distance(segment.Position(static_cast<float>(k) / kLengthProbes),
                                          segment.Position(static_cast<float>(k + 1) / kLengthProbes));
        }
        const int count = std::clamp(static_cast<int>(std::ceil(estimate / SAMPLE_SPACING)),
                                     MIN_SAMPLES_PER_SEGMENT, MAX_SAMPLES_PER_SEGMENT);
        // Stops short of u 1, which is the next segment's u 0, so a joint is sampled once. The
        // curve's very end is added after the loop.
        for (int k = 0; k < count; ++k) add(static_cast<int>(i), static_cast<float>(k) / count);
    }
    add(static_cast<int>(m_segments.size()) - 1, 1.0f);
}

void Spline::BuildDistanceIndex() const {
    // About one sample per bucket, so the walk from a bucket's first sample is short.
    const size_t buckets = m_samples.size();
    // A curve of no length gets 1, as SampleIndexAt divides by this.
    m_bucketLength = m_length > 0.0f ? m_length / static_cast<float>(buckets) : 1.0f;
    m_bucketFirstSample.resize(buckets);
    size_t sample = 0;
    // Bucket starts only rise, so sample never has to go back and one pass fills the index.
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const float start = static_cast<float>(bucket) * m_bucketLength;
        while (sample + 2 < m_samples.size() && m_samples[sample + 1].distance <= start) ++sample;
        m_bucketFirstSample[bucket] = static_cast<int>(sample);
    }
}

int Spline::SampleIndexAt(float distance) const {
    const auto last = static_cast<int>(m_samples.size()) - 2;
    // Expects a distance already clamped to 0..m_length. The full length would land one past the
    // end: with 100 buckets of 0.5, distance 50 gives 100, cut to 99.
    const auto bucket =
        std::min(static_cast<size_t>(distance / m_bucketLength), m_bucketFirstSample.size() - 1);
    int index = m_bucketFirstSample[bucket];
    while (index < last && m_samples[static_cast<size_t>(index) + 1].distance <= distance) ++index;
    return index;
}

SplinePoint Spline::Degenerate() const {
    SplinePoint point;
    // A single point is the whole curve; with none, the default position stays.
    if (!m_controlPoints.empty()) point.position = m_controlPoints.front();
    point.rotation = Quaternion::LookRotation(point.tangent, Vector3::Up());
    return point;
}

}  // namespace platform
