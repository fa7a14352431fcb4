/*
 * Holds a body's motion between fixed steps. Forces either wait as pending accelerations or change
 * the velocities at once; Integrate then turns both into a new pose on the object's transform and
 * empties the pending sums. The body is in the physics world's list only while enabled.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/frame/Log.h"
#include "platform/objects/Transform.h"
#include "platform/detail/PhysicsWorld.h"

namespace platform {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool AcceptDrag(float drag, const char* what) {
    // NaN fails the first test and infinity the second. A negative drag would speed the body up
    // and could bring the divisor in Integrate to zero.
    if (drag >= 0.0f && std::isfinite(drag)) return true;
    Log::Error(std::string("Rigidbody::") + what + ": " + std::to_string(drag) + " refused");
    return false;
}

}  // namespace

void Rigidbody::SetMass(float mass) {
    // AddForce and AddTorque divide by the mass, so zero must never be stored.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody::SetMass: " + std::to_string(mass) + " refused on " + GetName());
        return;
    }
    m_mass = mass;
}

void Rigidbody::SetDrag(float drag) {
    if (AcceptDrag(drag, "SetDrag")) m_drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (AcceptDrag(drag, "SetAngularDrag")) m_angularDrag = drag;
}

Vector3 Rigidbody::GetPosition() const { return GetTransform().GetPosition(); }
void Rigidbody::SetPosition(Vector3 position) { GetTransform().SetPosition(position); }
Quaternion Rigidbody::GetRotation() const { return GetTransform().GetRotation(); }
void Rigidbody::SetRotation(Quaternion rotation) { GetTransform().SetRotation(rotation); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (m_isKinematic) return;
    if (!IsFinite(force)) {
        Log::Error("Rigidbody::AddForce: a force that is not finite refused on " + GetName());
        return;
    }
    // With mass 2 and force 10, Force stores an acceleration of 5, worth 0.1 of velocity over a
    // 0.02 step, while Impulse adds 5 at once. The mass is read here, so a later SetMass does not
    // rescale what is already pending.
    switch (mode) {
        case ForceMode::Force: m_pendingAcceleration += force / m_mass; break;
        case ForceMode::Acceleration: m_pendingAcceleration += force; break;
        case ForceMode::Impulse: m_velocity += force / m_mass; break;
        case ForceMode::VelocityChange: m_velocity += force; break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (m_isKinematic) return;
    if (!IsFinite(torque)) {
        Log::Error("Rigidbody::AddTorque: a torque that is not finite refused on " + GetName());
        return;
    }
    switch (mode) {
        case ForceMode::Force: m_pendingAngularAcceleration += torque / m_mass; break;
        case ForceMode::Acceleration: m_pendingAngularAcceleration += torque; break;
        case ForceMode::Impulse: m_angularVelocity += torque / m_mass; break;
        case ForceMode::VelocityChange: m_angularVelocity += torque; break;
    }
}

void Rigidbody::OnEnable() { detail::PhysicsWorld::Get().Add(*this); }
void Rigidbody::OnDisable() { detail::PhysicsWorld::Get().Remove(*this); }

void Rigidbody::Integrate(float step, Vector3 gravity) {
    const Vector3 acceleration = (m_useGravity ? gravity : Vector3::Zero()) + m_pendingAcceleration;
    // Dividing by 1 + drag * step slows the body without ever reversing it, however large the
    // drag: 10 at drag 1 and step 0.02 becomes 10 / 1.02, about 9.8.
    m_velocity = (m_velocity + acceleration * step) / (1.0f + m_drag * step);
    m_angularVelocity = (m_angularVelocity + m_pendingAngularAcceleration * step) / (1.0f + m_angularDrag * step);
    // Pending sums last one step; a steady push has to be added again before each step.
    m_pendingAcceleration = Vector3::Zero();
    m_pendingAngularAcceleration = Vector3::Zero();

    Transform& transform = GetTransform();
    Quaternion rotation = transform.GetRotation();
    const float spin = m_angularVelocity.Magnitude();
    if (spin > 0.0f) {
        // AngleAxis takes degrees, hence the conversion. The turn is multiplied on the left, so it
        // is about a world axis, and normalizing stops rounding errors from building up over many
        // steps. Without spin there is no axis to turn about.
        rotation = (Quaternion::AngleAxis(spin * step * Mathf::Rad2Deg, m_angularVelocity) * rotation).Normalized();
    }
    transform.SetPositionAndRotation(transform.GetPosition() + m_velocity * step, rotation);
}

}  // namespace platform
