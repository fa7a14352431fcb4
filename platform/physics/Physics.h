// The physics world: gravity, ray casts, penetration tests, and the trigger
// and contact messages of each fixed step.
//
// Each fixed step (before FixedUpdate) moves the non-kinematic bodies, then
// tests every pair of colliders that has at least one rigid body:
// - a pair with a trigger reports overlap (any kind of body, kinematic too);
// - a solid pair with at least one non-kinematic body is pushed apart and
//   reports contact.
// Enter is reported in the step a pair begins to touch, Exit in the step it
// stops (or one collider is switched off). Messages go to the components
// that implement ContactListener on each collider's object and, when
// different, its rigid body's object, once every pair of the step is known.
#pragma once

#include <limits>

#include "platform/physics/LayerMask.h"
#include "platform/render/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    // Faces the ray's origin.
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;

    Rigidbody* GetRigidbody() const;
    Transform* GetTransform() const;
};

// What one side of a contact learns about the other.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, or null for a static one
    GameObject* gameObject = nullptr;
    Vector3 point;
    // From the other collider towards this one.
    Vector3 normal;
    // This side's velocity relative to the other's.
    Vector3 relativeVelocity;
};

// Implement on a component (besides Component) to hear its object's contacts.
// The colliders passed live at least until the end of the frame.
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

class Physics {
public:
    static constexpr Vector3 DEFAULT_GRAVITY = {0.0f, -9.81f, 0.0f};
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    // Refused (logged) unless every component is finite.
    static void SetGravity(Vector3 gravity);

    // The nearest collider of an active, enabled object on a layer of the
    // mask that the ray meets within maxDistance. Triggers are volumes, not
    // surfaces: they are hit only when asked. A zero direction hits nothing.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE,
                        int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS, bool hitTriggers = false);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS, bool hitTriggers = false);

    // Whether the two colliders overlap where they are now; direction and
    // distance then move `first` out of `second`. Two meshes never overlap.
    static bool ComputePenetration(const Collider& first, const Collider& second, Vector3& direction,
                                   float& distance);
};

}  // namespace platform
