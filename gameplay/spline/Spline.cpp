/*
 * Edits and evaluates a path of cubic Bezier curves stored in one list of points, where n curves
 * take 3n + 1 points. Every third point is a junction on the path, the points between are its
 * handles, and each junction has a mode. Edits go through EnforceMode, which keeps the two handles
 * of a junction in line with that mode. Evaluation maps a t of 0..1 to one curve and a position on
 * it, optionally through length shares so that t advances roughly by distance. Awake computes
 * those shares from the points as they are then.
 */
#include "gameplay/spline/Spline.h"

#include <cmath>
#include <limits>

#include "platform/objects/Transform.h"

namespace TBGameplay {

using platform::Vector3;

namespace {

// Clamped to 0..1, with NaN read as 0 so a curve index is always in range.
float Clamp01OrZero(float t) { return t > 0.0f ? std::fmin(t, 1.0f) : 0.0f; }

}  // namespace

void Spline::Awake() { CalculateDistribution(); }

// Closing the loop moves the last point onto the first and gives it the same mode, then lines up
// the handles across the seam. Switching the loop off leaves the points where they are.
void Spline::SetLoop(bool loop) {
    m_loop = loop;
    if (!loop) return;
    m_modes.at(static_cast<size_t>(LastJunction())) = m_modes.at(0);
    m_points.at(m_points.size() - 1) = m_points.at(0);
    EnforceMode(0);
}

// Moving a junction carries its handles along: shifting point 3 by (0, 1, 0) shifts 2 and 4 as
// well. In a loop the first and last points are one junction, so with 7 points moving 0 also moves
// 1, 5 and 6. A moved handle instead makes EnforceMode adjust the one opposite. An index outside
// the list throws from at().
void Spline::SetControlPoint(int index, Vector3 point) {
    if (m_isInWorldSpace) point = GetTransform().InverseTransformPoint(point);
    const int count = ControlPointCount();
    auto at = [this](int i) -> Vector3& { return m_points.at(static_cast<size_t>(i)); };
    if (index % 3 == 0) {
        // Taken before the point is overwritten below, as the handles need the distance moved.
        const Vector3 delta = point - at(index);
        if (m_loop) {
            if (index == 0) {
                at(1) += delta;
                at(count - 2) += delta;
                at(count - 1) = point;
            } else if (index == count - 1) {
                at(0) = point;
                at(1) += delta;
                at(index - 1) += delta;
            } else {
                at(index - 1) += delta;
                at(index + 1) += delta;
            }
        } else {
            if (index > 0) at(index - 1) += delta;
            if (index + 1 < count) at(index + 1) += delta;
        }
    }
    at(index) = point;
    EnforceMode(index);
}

BezierControlPointMode Spline::GetControlPointMode(int index) const {
    // A junction and its two handles share a mode: points 2, 3 and 4 all map to junction 1.
    return m_modes.at(static_cast<size_t>((index + 1) / 3));
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const int junction = (index + 1) / 3;
    m_modes.at(static_cast<size_t>(junction)) = mode;
    // The two ends of a loop are one junction, so their modes must stay equal.
    if (m_loop) {
        if (junction == 0) {
            m_modes.at(static_cast<size_t>(LastJunction())) = mode;
        } else if (junction == LastJunction()) {
            m_modes.at(0) = mode;
        }
    }
    EnforceMode(index);
}

// Keeps the handle on the side of index and moves the opposite one. Free junctions need nothing,
// nor do the ends of an open spline, which have a handle on one side only. If index is the
// junction itself, the handle before it is kept.
void Spline::EnforceMode(int index) {
    const int junction = (index + 1) / 3;
    const BezierControlPointMode mode = m_modes.at(static_cast<size_t>(junction));
    if (mode == BezierControlPointMode::Free) return;
    if (!m_loop && (junction == 0 || junction == LastJunction())) return;

    const int count = ControlPointCount();
    const int middle = junction * 3;
    int fixed = 0;
    int enforced = 0;
    if (index <= middle) {
        // Wrapping skips the duplicated seam point: before point 0 comes count - 2, and after the
        // last point comes 1.
        fixed = middle - 1 < 0 ? count - 2 : middle - 1;
        enforced = middle + 1 >= count ? 1 : middle + 1;
    } else {
        fixed = middle + 1 >= count ? 1 : middle + 1;
        enforced = middle - 1 < 0 ? count - 2 : middle - 1;
    }
    auto at = [this](int i) -> Vector3& { return m_points.at(static_cast<size_t>(i)); };
    Vector3 tangent = at(middle) - at(fixed);
    if (mode == BezierControlPointMode::Aligned) {
        // Aligned takes only the direction from the fixed handle and keeps the other's length.
        // With the junction at 0, the fixed handle at (-2, 0, 0) and the other 5 away, the result
        // is (5, 0, 0); mirrored it would be (2, 0, 0).
        tangent = tangent.Normalized() * Vector3::Distance(at(middle), at(enforced));
    }
    at(enforced) = at(middle) + tangent;
}

void Spline::AddPointAtIndex(int point) {
    // Junction number point must exist: its index 3 * point lies inside the list.
    if (point <= 0 || point * 3 >= ControlPointCount()) return;
    const size_t junction = static_cast<size_t>(point) * 3;
    // Halfway along the straight line between the two junctions, not a point on the curve, so the
    // path can change shape.
    const Vector3 mid = (m_points[junction - 3] + m_points[junction]) / 2.0f;
    const Vector3 unitX{1.0f, 0.0f, 0.0f};
    // Inserted before the old junction's incoming handle, so that handle stays with it. On points
    // at x = 1, 2, 3, 4, point 1 gives 1, 2, 1.5, 2.5, 3.5, 3, 4, with the new junction at index
    // 3.
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(junction - 1), {mid - unitX, mid, mid + unitX});
    m_modes.push_back(m_modes.back());
    EnforceMode(ControlPointCount() - 4);
    if (m_loop) {
        m_points.back() = m_points.front();
        m_modes.at(static_cast<size_t>(LastJunction())) = m_modes.front();
        EnforceMode(0);
    }
}

Vector3 Spline::GetPoint(float t) const {
    const Vector3 local = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? GetTransform().TransformPoint(local) : local;
}

// Works in local space. Length measurement passes false here, because the shares are derived from
// it and cannot be used to compute themselves. Without a full curve the result is the first point,
// or zero for an empty list.
Vector3 Spline::GetPointInternal(float t, bool distributedEvaluation) const {
    if (CurveCount() < 1) return m_points.empty() ? Vector3::Zero() : m_points.front();
    const CurvePlace place = SelectCurve(t, distributedEvaluation);
    const auto i = static_cast<size_t>(place.firstPoint);
    return GetPoint(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], place.local);
}

Vector3 Spline::GetVelocity(float t) const {
    if (CurveCount() < 1) return Vector3::Zero();
    const CurvePlace place = SelectCurve(t, false);
    const auto i = static_cast<size_t>(place.firstPoint);
    const Vector3 derivative =
        GetFirstDerivative(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], place.local);
    return derivative - GetTransform().GetLocalPosition();
}

// With two curves, t = 0.75 scales to 1.5: curve 1, first point 3, halfway along. The end is
// returned separately because t = 1 would name a curve past the last.
Spline::CurvePlace Spline::SelectCurve(float t, bool distributedEvaluation) const {
    const int curves = CurveCount();
    const CurvePlace last{ControlPointCount() - 4, 1.0f};
    if (t >= 1.0f) return last;
    const float u = Clamp01OrZero(distributedEvaluation ? DistributedToUniform(t) : t);
    const float scaled = u * static_cast<float>(curves);
    const int curve = static_cast<int>(scaled);
    // The distributed mapping can reach 1 even when t is below 1.
    if (curve >= curves) return last;
    return {curve * 3, scaled - static_cast<float>(curve)};
}

// Finds the curve whose share of the length holds t, then spreads the rest evenly over that curve.
// With shares 0.25 and 0.75, t = 0.5 lies a third into the second curve and gives 0.5 + 0.5 / 3,
// about 0.667.
float Spline::DistributedToUniform(float t) const {
    const std::vector<float>& shares = m_segmentDistribution;
    if (shares.empty()) return t;
    const float c = 1.0f / static_cast<float>(shares.size());
    // A curve of no length has a share of 0: t on it lies at its end.
    auto within = [](float offset, float share) { return share > 0.0f ? offset / share : 1.0f; };
    if (t <= shares[0]) return c * within(t, shares[0]);
    float before = shares[0];
    size_t k = 1;
    // Stops at the last curve even if t lies beyond the summed shares, as these are approximate
    // and need not add up to exactly 1.
    while (k + 1 < shares.size() && before + shares[k] < t) {
        before += shares[k];
        ++k;
    }
    // Reached only with a single curve, when t exceeds its share.
    if (k >= shares.size()) return 1.0f;
    return c * static_cast<float>(k) + c * within(t - before, shares[k]);
}

// Accuracy is roughly the number of steps, held between 5 and 1000: 100 gives 0.01 and 2 gives
// 0.2. The negated test also catches NaN.
float Spline::AccuracyToStepSize(float accuracy) {
    if (!(accuracy > 0.0f)) return 0.2f;
    return platform::Mathf::Clamp(1.0f / accuracy, 0.001f, 0.2f);
}

// Adds up straight chords between samples, so curved parts come out slightly short. The ends may
// be given in either order and are clipped to 0..1. The length is in local space, without the
// transform's scale.
float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const {
    const float lo = std::fmax(std::fmin(startNormalizedT, endNormalizedT), 0.0f);
    const float hi = std::fmin(std::fmax(startNormalizedT, endNormalizedT), 1.0f);
    const float stepSize = AccuracyToStepSize(accuracy);
    const float dt = (hi - lo) * stepSize;
    // On a narrow range dt can be below the rounding of t, which then stops
    // moving: the pieces are counted as well, never more than the range has.
    const int pieces = static_cast<int>(std::ceil(1.0f / stepSize));
    Vector3 previous = GetPointInternal(lo, false);
    float sum = 0.0f;
    float t = lo + dt;
    for (int piece = 1; piece <= pieces && t < hi; ++piece) {
        const Vector3 p = GetPointInternal(t, false);
        sum += Vector3::Distance(p, previous);
        previous = p;
        t += dt;
    }
    // The last chord reaches exactly to the end of the range, wherever the stepping stopped.
    return sum + Vector3::Distance(previous, GetPointInternal(hi, false));
}

// Stores each curve's length as a share of the whole, for DistributedToUniform. The shares
// describe the points at the time of the call and stay unchanged until it runs again.
void Spline::CalculateDistribution() {
    const int curves = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(std::max(curves, 0)), 0.0f);
    if (curves < 1) return;
    const float c = 1.0f / static_cast<float>(curves);
    const float total = GetLengthApproximately(0.0f, 1.0f, 100.0f);
    for (int i = 0; i < curves; ++i) {
        const float length = GetLengthApproximately(c * static_cast<float>(i), c * static_cast<float>(i + 1), 100.0f);
        // A spline whose points all coincide has no length to share out:
        // every curve then takes an equal share, as the uniform mapping does.
        m_segmentDistribution[static_cast<size_t>(i)] = total > 0.0f ? length / total : c;
    }
}

// Samples the path at fixed steps and keeps the nearest sample, the earlier one on a tie, so the
// result is only as fine as the step. normalizedT is a value for GetPoint and stays -1 if no
// sample compares as nearer. Squared distances are enough for comparing.
Vector3 Spline::FindClosestPoint(Vector3 worldPos, float& normalizedT, float accuracy) const {
    normalizedT = -1.0f;
    Vector3 best;
    float bestDistance = std::numeric_limits<float>::infinity();
    const float step = AccuracyToStepSize(accuracy);
    for (float t = 0.0f; t < 1.0f; t += step) {
        const Vector3 p = GetPoint(t);
        const float distance = (worldPos - p).SqrMagnitude();
        if (distance < bestDistance) {
            normalizedT = t;
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}

void Spline::InitSpline() {
    if (m_points.empty()) Reset();
}

// Four evenly spaced points on the x axis form one straight curve, with a mode for each of its two
// ends.
void Spline::Reset() {
    m_points = {{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

Vector3 Spline::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    // u^3 p0 + 3u^2 t p1 + 3u t^2 p2 + t^3 p3 (u = 1 - t), evaluated by
    // repeated interpolation, which is exact where the points coincide: a
    // spline of no length then measures exactly 0, not rounding noise.
    t = platform::Mathf::Clamp01(t);
    // For points at x = 1, 2, 3, 4 and t = 0.5 the steps give 1.5, 2.5, 3.5, then 2 and 3, then
    // 2.5.
    const Vector3 a = Vector3::LerpUnclamped(p0, p1, t);
    const Vector3 b = Vector3::LerpUnclamped(p1, p2, t);
    const Vector3 c = Vector3::LerpUnclamped(p2, p3, t);
    return Vector3::LerpUnclamped(Vector3::LerpUnclamped(a, b, t), Vector3::LerpUnclamped(b, c, t), t);
}

// The derivative is by the curve's own t, not the whole spline's. For points at x = 1, 2, 3, 4 and
// t = 0.5 it is 0.75 + 1.5 + 0.75 = 3 along x.
Vector3 Spline::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = platform::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

}  // namespace TBGameplay
