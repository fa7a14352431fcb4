// Engine-internal: collider shapes in world space, their overlap with each
// other and ray tests against them.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/render/Math.h"

namespace platform::detail {

struct SphereShape {
    Vector3 center;
    float radius = 0.0f;
};

// An oriented box: unit axes and the half size along each.
struct BoxShape {
    Vector3 center;
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 halfExtents;
};

struct Triangle {
    Vector3 a, b, c;
    Bounds bounds;
};

// Triangles owned by the mesh collider; valid for the length of a physics step.
struct MeshShape {
    const std::vector<Triangle>* triangles = nullptr;
    Bounds bounds;
};

using Shape = std::variant<SphereShape, BoxShape, MeshShape>;

struct Contact {
    // Unit direction from the first shape towards the second.
    Vector3 normal;
    float depth = 0.0f;
    Vector3 point;
};

struct RayHit {
    float distance = 0.0f;
    // Faces the ray's origin.
    Vector3 normal;
};

Bounds BoundsOf(const Shape& shape);
Triangle MakeTriangle(Vector3 a, Vector3 b, Vector3 c);
// None when the shapes do not overlap. Two meshes never overlap.
std::optional<Contact> Penetrate(const Shape& first, const Shape& second);
// direction must be a unit vector. A ray that starts inside a sphere or box
// does not hit it.
std::optional<RayHit> CastRay(const Shape& shape, Vector3 origin, Vector3 direction, float maxDistance);

}  // namespace platform::detail
