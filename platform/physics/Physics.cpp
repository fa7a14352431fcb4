/*
 * Answers physics queries by walking the shared world's colliders and handing their world shapes
 * to the ray and penetration tests. Gravity lives in that same world, so a change applies to
 * whatever reads it next.
 */
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/detail/PhysicsWorld.h"

namespace platform {

Rigidbody* RaycastHit::GetRigidbody() const { return collider ? collider->GetAttachedRigidbody() : nullptr; }

Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

Vector3 Physics::gravity() { return detail::PhysicsWorld::Get().gravity; }

void Physics::SetGravity(Vector3 gravity) {
    // One NaN or infinite component would spread into the velocity of every body that falls with
    // it.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Error("Physics::SetGravity: a gravity that is not finite refused");
        return;
    }
    detail::PhysicsWorld::Get().gravity = gravity;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool hitTriggers) {
    const Vector3 unit = direction.Normalized();
    // The negated comparison also turns away a NaN distance, which `maxDistance < 0` would let
    // through.
    if (unit.SqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return false;
    bool found = false;
    float nearest = maxDistance;
    for (Collider* collider : detail::PhysicsWorld::Get().Colliders()) {
        if (collider->IsDestroyPending() || (collider->IsTrigger() && !hitTriggers)) continue;
        if (!LayerMask::Contains(layerMask, collider->GetGameObject().GetLayer())) continue;
        // The best distance so far is the limit for the next cast, so a later hit replaces an
        // earlier one without a comparison. After a hit at 5, the next collider is tested only up
        // to 5.
        const auto rayHit = detail::CastRay(collider->WorldShape(), origin, unit, nearest);
        if (!rayHit) continue;
        found = true;
        nearest = rayHit->distance;
        // Written only on a hit: when nothing is met, the caller's `hit` keeps its old contents.
        hit = RaycastHit{origin + unit * rayHit->distance, rayHit->normal, rayHit->distance, collider};
    }
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, hitTriggers);
}

bool Physics::ComputePenetration(const Collider& first, const Collider& second, Vector3& direction,
                                 float& distance) {
    const auto contact = detail::Penetrate(first.WorldShape(), second.WorldShape());
    if (!contact) return false;
    // Turned round so that moving `first` by direction * distance takes it out of `second`.
    direction = -contact->normal;
    distance = contact->depth;
    return true;
}

}  // namespace platform
