// Static helpers over scene objects: pointer positions, random points in
// colliders, overlap checks between spawned objects, and hierarchy chores.
#pragma once

#include <string_view>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/render/Math.h"

namespace platform {
class GameObject;
class SphereCollider;
class Transform;
}  // namespace platform

class InputExtension {
public:
    // Both coordinates divided by the screen width, so that equal distances
    // in x and y give equal values.
    static platform::Vector2 unescaledMousePosition();
};

class ColliderExtension {
public:
    static platform::Vector3 RandomPointInSphere(const platform::SphereCollider& sphere);
    static platform::Vector3 RandomPointInBounds(const platform::Bounds& bounds);
};

class CollisionHelper {
public:
    // True when target has no collider, or when its collider penetrates the
    // collider of another present object of the list closer than distance.
    static bool DoesIntersectWithOtherSpawnedObjects(const platform::GameObject& target,
                                                     const std::vector<platform::GameObject*>& objectsToCheck,
                                                     float distance);
};

class TransformExtensions {
public:
    // Last child first.
    static void DestroyAllChildren(platform::Transform& transform);
    static void SetLayer(platform::GameObject& object, int layerNumber, bool includeInactive, bool withChildren);
    // An unknown name is logged and changes nothing.
    static void SetLayer(platform::GameObject& object, std::string_view layerName, bool includeInactive,
                         bool withChildren);
};
