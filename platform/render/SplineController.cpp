/*
 * Keeps an object on a spline by storing one distance and turning it into a pose that is worked
 * out late. The setters and Update change the distance, then PlaceOn clamps it, fills m_placement
 * with what the pose depends on and defers the pose to the object's transform.
 * PendingLocalPosition and ResolvePose later evaluate the curve from that record, not from the
 * live distance or transforms, so a later change of either needs a new placement to show.
 */
#include "platform/render/SplineController.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/frame/Time.h"
#include "platform/objects/Transform.h"

namespace platform {

SplineController::~SplineController() {
    // The placement happened as far as anyone can tell: it stays.
    if (HasGameObject() && GetTransform().HasPendingPose(*this)) ResolvePose(GetTransform());
}

void SplineController::SetSpline(Spline* spline) {
    m_spline.Reset(spline);
    if (spline != nullptr) Place();
}

void SplineController::RefuseSpeed() const {
    Log::Error("SplineController::SetSpeed: not a number refused on " + GetName());
}

void SplineController::SetDistance(float distance) {
    // Not a number fails both comparisons inside std::clamp and would pass through PlaceOn
    // unchanged, so it is stopped before it is stored.
    if (std::isnan(distance)) {
        Log::Error("SplineController::SetDistance: not a number refused on " + GetName());
        return;
    }
    // Without a spline the value is stored unclamped, and the next placement limits it: 50 set
    // early becomes 20 once a spline of length 20 is attached.
    m_distance = distance;
    if (m_spline) Place();
}

void SplineController::SetRelativePosition(float relativePosition) {
    const Spline* spline = m_spline.Get();
    if (spline == nullptr) return;
    SetDistance(spline->ParameterToDistance(relativePosition));
}

SplinePoint SplineController::GetPoint() const {
    const Spline* spline = m_spline.Get();
    if (spline == nullptr) return {};
    return spline->EvaluateAtDistance(m_distance, m_interpolation, SplineSpace::World);
}

void SplineController::Update() {
    const Spline* spline = m_spline.Get();
    if (spline == nullptr) return;
    // At distance 9 with speed 4 and a frame of 0.5 this gives 11, which PlaceOn cuts to 10 on a
    // spline of length 10. An infinite speed times a zero frame time is not a number, and the old
    // distance then stays.
    const float moved = m_distance + m_speed * Time::deltaTime();
    // An infinite speed still ends at a spline end, never at not-a-number.
    if (!std::isnan(moved)) m_distance = moved;
    PlaceOn(*spline);
}

void SplineController::Place() { PlaceOn(*m_spline); }

void SplineController::PlaceOn(const Spline& spline) {
    // GetLength rebuilds a dirty table first, so the limit fits the current control points.
    m_distance = std::clamp(m_distance, 0.0f, spline.GetLength());
    GameObject& object = GetGameObject();
    Transform& transform = object.GetTransform();
    const GameObject* parentObject = object.GetParent();
    const Transform* parent = parentObject != nullptr ? &parentObject->GetTransform() : nullptr;
    m_placement.spline = &spline;
    m_placement.distance = m_distance;
    m_placement.interpolation = m_interpolation;
    m_placement.splineFrame = spline.GetGameObject().GetTransform().GetWorldPose();
    m_placement.underParent = parent != nullptr;
    // Without a parent the old parentFrame stays in the record, so readers must test underParent
    // before using it.
    if (parent != nullptr) m_placement.parentFrame = parent->GetWorldPose();
    transform.DeferPose(*this);
}

Vector3 SplineController::PendingLocalPosition() const {
    const Placement& p = m_placement;
    // Asks for the position alone, which spares the tangent and rotation that ResolvePose needs.
    const Vector3 position = p.spline->GetPositionAtDistance(p.distance, p.interpolation, p.splineFrame);
    return p.underParent ? Transform::LocalPositionUnder(p.parentFrame, position) : position;
}

void SplineController::ResolvePose(Transform& transform) {
    const Placement& p = m_placement;
    const SplinePoint point = p.spline->EvaluateAtDistance(p.distance, p.interpolation, p.splineFrame);
    transform.SetPositionAndRotationUnder(p.underParent ? &p.parentFrame : nullptr, point.position, point.rotation);
}

}  // namespace platform
