// A physics body. The engine moves a non-kinematic body in each fixed step:
// gravity and the forces added since the last step change its velocity,
// drag slows it, and its object's world position and rotation follow the
// velocities. A kinematic body is moved by whoever sets its transform (a
// spline follower) and only takes part in trigger and contact tests.
// Angular motion treats the body as having an inertia of its mass about
// every axis.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace platform {

namespace detail {
struct PhysicsWorld;
}

enum class ForceMode {
    Force,           // mass-scaled, over the next step
    Acceleration,    // ignores the mass, over the next step
    Impulse,         // mass-scaled, at once
    VelocityChange,  // ignores the mass, at once
};

class Rigidbody : public Cloneable<Rigidbody> {
public:
    static constexpr float DEFAULT_ANGULAR_DRAG = 0.05f;

    float GetMass() const { return m_mass; }
    // Refused (logged) unless positive and finite.
    void SetMass(float mass);
    float GetDrag() const { return m_drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity) { m_useGravity = useGravity; }
    bool IsKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic) { m_isKinematic = kinematic; }

    Vector3 GetVelocity() const { return m_velocity; }
    void SetVelocity(Vector3 velocity) { m_velocity = velocity; }
    // Radians per second about the axis of the vector.
    Vector3 GetAngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(Vector3 velocity) { m_angularVelocity = velocity; }

    // The object's world pose.
    Vector3 GetPosition() const;
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion rotation);

    // Ignored by a kinematic body, and when not finite (logged).
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::PhysicsWorld;
    void Integrate(float step, Vector3 gravity);

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = DEFAULT_ANGULAR_DRAG;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    Vector3 m_velocity;
    Vector3 m_angularVelocity;
    // Accelerations to apply over the next step.
    Vector3 m_pendingAcceleration;
    Vector3 m_pendingAngularAcceleration;
};

}  // namespace platform
