// A follower: keeps its object on a spline at a distance from the spline's
// start, placed and turned in world space (through the spline's transform),
// and moves it by its speed every Update in scaled time. A jump moves it
// by a distance at once. It stops at either end of the spline (the speed is
// kept). Disabling the component switches the movement off; explicit moves
// still place the object.
//
// The object's pose is left pending (see Transform::DeferPose): it is worked
// out from the distance, spline and poses of the moment it was placed, when
// something first reads or changes the object's transform.
#pragma once

#include <cmath>
#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/render/Spline.h"

namespace platform {

class SplineController : public Cloneable<SplineController>, private PendingPose {
public:
    SplineController() = default;
    SplineController(const SplineController&) = default;
    SplineController& operator=(const SplineController&) = delete;
    ~SplineController() override;

    // Null detaches the follower and leaves its object where it is.
    void SetSpline(Spline* spline);
    Spline* GetSpline() const { return m_spline.Get(); }

    // Length units per second along the spline; negative moves backwards.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) {
        if (std::isnan(speed)) {
            RefuseSpeed();
            return;
        }
        m_speed = speed;
    }

    float GetDistance() const { return m_distance; }
    // Clamped to the spline; places the object at once. Not a number is
    // refused (logged).
    void SetDistance(float distance);
    // The share of the spline's length behind the follower, 0..1; 0 without
    // a spline of some length.
    float GetRelativePosition() const {
        const Spline* spline = m_spline.Get();
        return spline != nullptr ? spline->DistanceToParameter(m_distance) : 0.0f;
    }
    void SetRelativePosition(float relativePosition);
    // Teleports forwards (positive) or backwards (negative).
    void Jump(float distance) { SetDistance(m_distance + distance); }

    SplineInterpolation GetInterpolation() const { return m_interpolation; }
    void SetInterpolation(SplineInterpolation interpolation) { m_interpolation = interpolation; }

    // The spline's world point at the follower's distance with its interpolation.
    SplinePoint GetPoint() const;

    void Update() override;
    static constexpr auto References() { return ReferenceList(&SplineController::m_spline); }

private:
    // What a placement was worked out from.
    struct Placement {
        const Spline* spline = nullptr;
        float distance = 0.0f;
        SplineInterpolation interpolation = SplineInterpolation::Cached;
        Transform::Pose splineFrame;
        bool underParent = false;
        Transform::Pose parentFrame;
    };

    void Place();
    void RefuseSpeed() const;
    void PlaceOn(const Spline& spline);
    void ResolvePose(Transform& transform) override;
    Vector3 PendingLocalPosition() const override;

    Ref<Spline> m_spline;
    float m_speed = 0.0f;
    float m_distance = 0.0f;
    SplineInterpolation m_interpolation = SplineInterpolation::Cached;
    Placement m_placement;
};

}  // namespace platform
