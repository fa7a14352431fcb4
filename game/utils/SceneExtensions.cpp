/*
 * Stateless helpers for pointer input, random points, overlap tests and hierarchy changes. The
 * overlap test discards candidates with simple checks before it asks the physics engine. The
 * SetLayer that takes a name resolves it and hands over to the numeric one, which recurses through
 * the children.
 */
#include "game/utils/SceneExtensions.h"

#include <string>

#include "platform/physics/Collider.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/physics/LayerMask.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/physics/Physics.h"
#include "platform/frame/Random.h"
#include "platform/ui/Screen.h"

using platform::Vector3;

platform::Vector2 InputExtension::unescaledMousePosition() {
    const float width = static_cast<float>(platform::Screen::width());
    const platform::Vector2 pointer = platform::Input::GetPointerPosition(0);
    if (width <= 0.0f) return {};
    // On a screen 1000 wide and 2000 high, pointer (500, 1500) gives (0.5, 1.5), so y can exceed
    // 1.
    return pointer / width;
}

Vector3 ColliderExtension::RandomPointInSphere(const platform::SphereCollider& sphere) {
    Vector3 point;
    // Draws from the cube around the unit sphere and repeats until the point lies inside. About
    // half the draws are accepted, and the points stay evenly spread instead of crowding at the
    // centre.
    do {
        point = {platform::Random::Range(-1.0f, 1.0f), platform::Random::Range(-1.0f, 1.0f),
                 platform::Random::Range(-1.0f, 1.0f)};
    } while (point.SqrMagnitude() > 1.0f);
    const platform::Transform& transform = sphere.GetTransform();
    return transform.GetPosition() + point * sphere.GetRadius() * transform.GetLocalScale().x;
}

Vector3 ColliderExtension::RandomPointInBounds(const platform::Bounds& bounds) {
    const Vector3 min = bounds.min();
    const Vector3 max = bounds.max();
    return {platform::Random::Range(min.x, max.x), platform::Random::Range(min.y, max.y),
            platform::Random::Range(min.z, max.z)};
}

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(const platform::GameObject& target,
                                                           const std::vector<platform::GameObject*>& objectsToCheck,
                                                           float distance) {
    const auto* own = target.GetComponent<platform::Collider>();
    if (own == nullptr) return true;
    const Vector3 position = target.GetTransform().GetPosition();
    for (platform::GameObject* other : objectsToCheck) {
        // The target may itself be in the list and must not count as its own neighbour. Objects
        // already waiting for destruction are passed over as well.
        if (other == nullptr || other == &target || other->IsDestroyPending()) continue;
        // Measures between transform positions, not surfaces, so distance has to cover the reach
        // of both colliders: a large neighbour centred at or beyond it is skipped even if the
        // shapes touch.
        if (Vector3::Distance(other->GetTransform().GetPosition(), position) >= distance) continue;
        const auto* collider = other->GetComponent<platform::Collider>();
        if (collider == nullptr) continue;
        // A neighbour with a non-convex mesh is logged and skipped, so it never makes the result
        // true.
        if (const auto* mesh = dynamic_cast<const platform::MeshCollider*>(collider); mesh && !mesh->GetConvex()) {
            platform::Log::Warning("Overlapping will happen. " + other->GetName() + " needs a convex mesh collider");
            continue;
        }
        Vector3 direction;
        float depth = 0.0f;
        // The call requires direction and depth as outputs, but only its result matters here; the
        // first hit ends the search.
        if (platform::Physics::ComputePenetration(*own, *collider, direction, depth)) return true;
    }
    return false;
}

void TransformExtensions::DestroyAllChildren(platform::Transform& transform) {
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once.
    for (int i = transform.GetChildCount() - 1; i >= 0; --i) platform::Destroy(transform.GetChild(i).GetGameObject());
}

void TransformExtensions::SetLayer(platform::GameObject& object, int layerNumber, bool includeInactive,
                                   bool withChildren) {
    object.SetLayer(layerNumber);
    if (!withChildren) return;
    platform::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.GetChildCount(); ++i) {
        platform::GameObject& child = transform.GetChild(i).GetGameObject();
        // Skips the whole branch, including active objects beneath the inactive child. The object
        // first passed in gets the layer even when it is inactive.
        if (!includeInactive && !child.activeSelf()) continue;
        SetLayer(child, layerNumber, includeInactive, true);
    }
}

void TransformExtensions::SetLayer(platform::GameObject& object, std::string_view layerName, bool includeInactive,
                                   bool withChildren) {
    const int layer = platform::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        platform::Log::Error("TransformExtensions::SetLayer: no layer named " + std::string(layerName));
        return;
    }
    SetLayer(object, layer, includeInactive, withChildren);
}
