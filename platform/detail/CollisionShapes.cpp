/*
 * Finds contacts between spheres, oriented boxes and triangle meshes, and the distance at which a
 * ray meets one of them. Penetrate and CastRay look at which shape the variant holds and hand over
 * to a routine for that pair or shape. Pairs with a sphere work from the closest point on the
 * other shape, while box pairs and triangles against boxes share one separating axis test. Contact
 * normals run from the first shape to the second, so a result computed in swapped order goes
 * through Flipped. Nothing is kept between calls, and the bounds stored in triangles and meshes
 * must match their points, because they decide what is skipped.
 */
#include "platform/detail/CollisionShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

// Compared with plain lengths in some places and with squared lengths in SeparatingAxes, where it
// stands for a length of 0.001.
constexpr float kEpsilon = 1e-6f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// The three low bits of the index pick the side along each box axis: index 5 (binary 101) is the
// plus side on axes 0 and 2 and the minus side on axis 1.
std::array<Vector3, 8> Corners(const BoxShape& box) {
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f, sz = (i & 4) ? 1.0f : -1.0f;
        corners[static_cast<size_t>(i)] = box.center + box.axes[0] * (sx * box.halfExtents.x) +
                                          box.axes[1] * (sy * box.halfExtents.y) +
                                          box.axes[2] * (sz * box.halfExtents.z);
    }
    return corners;
}

// Where the two boxes' bounds overlap: a stand-in contact point.
Vector3 OverlapCentre(const Bounds& a, const Bounds& b) {
    // On each coordinate the overlap runs from the larger minimum to the smaller maximum: ranges 0
    // to 4 and 3 to 9 share 3 to 4, so the result is 3.5.
    return (Max(a.min(), b.min()) + Min(a.max(), b.max())) * 0.5f;
}

// Projects both convex point sets onto each candidate axis. One axis without overlap proves them
// apart; otherwise the axis with the least overlap gives depth and normal. The point is left for
// the caller to fill in. The axis list must be complete for the pair, or separated shapes could be
// reported as touching.
template <size_t N, size_t M>
std::optional<Contact> SeparatingAxes(const std::array<Vector3, N>& first, const std::array<Vector3, M>& second,
                                      const std::vector<Vector3>& axes, Vector3 firstCentre,
                                      Vector3 secondCentre) {
    Contact best;
    best.depth = kInfinity;
    for (Vector3 axis : axes) {
        if (axis.SqrMagnitude() < kEpsilon) continue;  // parallel edges give no axis
        // Projections are only real distances on a unit axis, so overlaps of different axes can be
        // compared only after this.
        axis = axis.Normalized();
        float minA = kInfinity, maxA = -kInfinity, minB = kInfinity, maxB = -kInfinity;
        for (const Vector3& v : first) {
            const float p = Vector3::Dot(v, axis);
            minA = std::min(minA, p);
            maxA = std::max(maxA, p);
        }
        for (const Vector3& v : second) {
            const float p = Vector3::Dot(v, axis);
            minB = std::min(minB, p);
            maxB = std::max(maxB, p);
        }
        // The smaller of the two ways to slide the ranges apart: 0 to 4 against 3 to 9 gives min(4
        // - 3, 9 - 0) = 1. Shapes that merely touch give 0 and count as apart.
        const float overlap = std::min(maxA - minB, maxB - minA);
        if (overlap <= 0.0f) return std::nullopt;
        // Strictly less, so on a tie the earlier axis stays; callers therefore list face
        // directions before edge products.
        if (overlap < best.depth) {
            best.depth = overlap;
            // An axis has no preferred sign, so it is turned to point from the first centre to the
            // second.
            best.normal = Vector3::Dot(secondCentre - firstCentre, axis) < 0.0f ? -axis : axis;
        }
    }
    return best;
}

// Radii 2 and 1 with centres 2.5 apart give a depth of 0.5, and the point lies on the surface of
// the first sphere. Coinciding centres have no direction between them, so up is used instead of
// dividing by zero.
std::optional<Contact> SphereSphere(const SphereShape& a, const SphereShape& b) {
    const Vector3 d = b.center - a.center;
    const float distance = d.Magnitude();
    if (distance >= a.radius + b.radius) return std::nullopt;
    const Vector3 normal = distance > kEpsilon ? d / distance : Vector3::Up();
    return Contact{normal, a.radius + b.radius - distance, a.center + normal * a.radius};
}

// Normal from the box towards the sphere.
std::optional<Contact> BoxSphere(const BoxShape& box, const SphereShape& sphere) {
    const Vector3 local = sphere.center - box.center;
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    Vector3 closest = box.center;
    float offsets[3];
    for (int i = 0; i < 3; ++i) {
        offsets[i] = Vector3::Dot(local, box.axes[i]);
        // Clamping the offset along each axis to the half size yields the point of the box nearest
        // to the sphere's centre; a centre inside the box yields itself.
        closest += box.axes[i] * std::clamp(offsets[i], -h[i], h[i]);
    }
    const Vector3 d = sphere.center - closest;
    const float distance = d.Magnitude();
    if (distance >= sphere.radius) return std::nullopt;
    if (distance > kEpsilon) return Contact{d / distance, sphere.radius - distance, closest};
    // The centre is inside: out through the nearest face.
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        // Compares the distances left to the faces; on a tie the lower axis stays.
        if (h[i] - std::abs(offsets[i]) < h[axis] - std::abs(offsets[axis])) axis = i;
    }
    const Vector3 normal = box.axes[axis] * (offsets[axis] < 0.0f ? -1.0f : 1.0f);
    // The sphere has to travel to the face and then its whole radius beyond: half size 2, offset
    // 1.5 and radius 1 give a depth of 1.5.
    return Contact{normal, sphere.radius + h[axis] - std::abs(offsets[axis]), sphere.center};
}

// Two boxes need 15 axes: three face normals from each and the nine cross products of their edge
// directions, which catch boxes that meet edge to edge.
std::optional<Contact> BoxBox(const BoxShape& a, const BoxShape& b) {
    std::vector<Vector3> axes;
    axes.reserve(15);
    for (const Vector3& axis : a.axes) axes.push_back(axis);
    for (const Vector3& axis : b.axes) axes.push_back(axis);
    for (const Vector3& u : a.axes) {
        for (const Vector3& v : b.axes) axes.push_back(Vector3::Cross(u, v));
    }
    auto contact = SeparatingAxes(Corners(a), Corners(b), axes, a.center, b.center);
    if (contact) contact->point = OverlapCentre(BoundsOf(a), BoundsOf(b));
    return contact;
}

// Sorts the point into the region of a corner, an edge or the face by the signs of dot products,
// and returns the nearest point there. The order of the tests matters, as the face formula at the
// end holds only once corners and edges are ruled out. For a (0,0), b (4,0), c (0,4), the point
// (1,1) reaches the end with va 128, vb 64 and vc 64, so both weights are 0.25 and it maps to
// itself.
Vector3 ClosestOnTriangle(Vector3 p, const Triangle& t) {
    const Vector3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return t.a;
    const Vector3 bp = p - t.b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return t.b;
    const float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab: with a (0,0), b (4,0), c (0,4) and the point (1,-2), d1 is 4 and d3 is
    // -12, so the fraction is 4 / 16 and the result is (1,0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return t.a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - t.c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return t.c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return t.a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denominator = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denominator) + ac * (vc * denominator);
}

// The side it points to follows from the order of the corners.
Vector3 NormalOf(const Triangle& t) { return Vector3::Cross(t.b - t.a, t.c - t.a).Normalized(); }

// Normal from the triangle towards the sphere.
std::optional<Contact> TriangleSphere(const Triangle& t, const SphereShape& sphere) {
    const Vector3 closest = ClosestOnTriangle(sphere.center, t);
    const Vector3 d = sphere.center - closest;
    const float distance = d.Magnitude();
    if (distance >= sphere.radius) return std::nullopt;
    // A centre lying on the triangle gives no direction, so the side set by the corner order is
    // used.
    const Vector3 normal = distance > kEpsilon ? d / distance : NormalOf(t);
    return Contact{normal, sphere.radius - distance, closest};
}

// Normal from the triangle towards the box.
std::optional<Contact> TriangleBox(const Triangle& t, const BoxShape& box) {
    // The 13 axes are the triangle's normal, the box's three face normals and the nine products of
    // box axes and triangle edges. On its own normal the triangle is a single value, so a box
    // reaching from -0.3 to 1.7 around it has a depth of 0.3.
    const Vector3 edges[3] = {t.b - t.a, t.c - t.b, t.a - t.c};
    std::vector<Vector3> axes;
    axes.reserve(13);
    axes.push_back(Vector3::Cross(edges[0], edges[1]));
    for (const Vector3& axis : box.axes) axes.push_back(axis);
    for (const Vector3& u : box.axes) {
        for (const Vector3& e : edges) axes.push_back(Vector3::Cross(u, e));
    }
    const std::array<Vector3, 3> corners = {t.a, t.b, t.c};
    const Vector3 centre = (t.a + t.b + t.c) / 3.0f;
    auto contact = SeparatingAxes(corners, Corners(box), axes, centre, box.center);
    if (contact) contact->point = OverlapCentre(t.bounds, BoundsOf(box));
    return contact;
}

// The deepest contact of any triangle with the other shape; normal from the mesh.
std::optional<Contact> MeshOther(const MeshShape& mesh, const Shape& other) {
    // With meshes ruled out here, the other shape is a sphere or a box, which the std::get calls
    // in the loop rely on.
    if (mesh.triangles == nullptr || std::holds_alternative<MeshShape>(other)) return std::nullopt;
    const Bounds otherBounds = BoundsOf(other);
    if (!mesh.bounds.Intersects(otherBounds)) return std::nullopt;
    std::optional<Contact> deepest;
    for (const Triangle& triangle : *mesh.triangles) {
        if (!triangle.bounds.Intersects(otherBounds)) continue;
        const auto contact = std::holds_alternative<SphereShape>(other)
                                 ? TriangleSphere(triangle, std::get<SphereShape>(other))
                                 : TriangleBox(triangle, std::get<BoxShape>(other));
        // Only one contact is kept for the whole mesh; among equal depths the first triangle
        // stays.
        if (contact && (!deepest || contact->depth > deepest->depth)) deepest = contact;
    }
    return deepest;
}

// Reverses the normal for a pair tested in swapped order; depth and point are the same from either
// side.
std::optional<Contact> Flipped(std::optional<Contact> contact) {
    if (contact) contact->normal = -contact->normal;
    return contact;
}

// Solves the quadratic for the near crossing; its leading term is dropped, which is right only for
// a unit direction. From 3 units before the centre of a unit sphere, heading at it, b is -3, c is
// 8 and the discriminant 1, so the hit is at 2.
std::optional<RayHit> RaySphere(const SphereShape& s, Vector3 origin, Vector3 direction, float maxDistance) {
    const Vector3 m = origin - s.center;
    const float c = m.SqrMagnitude() - s.radius * s.radius;
    if (c <= 0.0f) return std::nullopt;
    const float b = Vector3::Dot(m, direction);
    const float discriminant = b * b - c;
    // A positive b means that the ray, which starts outside, is heading away from the centre.
    if (b > 0.0f || discriminant < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(discriminant);
    if (t > maxDistance) return std::nullopt;
    return RayHit{t, (origin + direction * t - s.center).Normalized()};
}

// Cuts the ray with the pair of faces on each box axis and keeps the latest entry and the earliest
// exit; the box is hit only if the entry comes first. With half size 1, a start at -3 and
// direction +1 along an axis, that pair gives 2 and 4.
std::optional<RayHit> RayBox(const BoxShape& box, Vector3 origin, Vector3 direction, float maxDistance) {
    const Vector3 local = origin - box.center;
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float enter = -kInfinity, leave = kInfinity;
    Vector3 normal;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = Vector3::Dot(local, box.axes[i]);
        const float d = Vector3::Dot(direction, box.axes[i]);
        if (std::abs(o) > h[i]) inside = false;
        if (std::abs(d) < kEpsilon) {
            // A ray parallel to these faces never crosses them, so it either misses outright or
            // the axis sets no limit; this also avoids dividing by almost zero.
            if (std::abs(o) > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o) / d, t2 = (h[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            // The entry face is on the side the ray comes from, hence the sign opposite to the
            // direction.
            normal = box.axes[i] * (d > 0.0f ? -1.0f : 1.0f);
        }
        leave = std::min(leave, t2);
        if (enter > leave) return std::nullopt;
    }
    if (inside || enter < 0.0f || enter > maxDistance) return std::nullopt;
    return RayHit{enter, normal};
}

// Solves for the distance and for u and v, the weights of corners b and c; the hit is inside while
// neither is negative and their sum is at most 1. Only the size of the determinant is tested, so
// both sides of a triangle can be hit, and the normal is turned against the ray afterwards.
std::optional<RayHit> RayTriangle(const Triangle& t, Vector3 origin, Vector3 direction, float maxDistance) {
    const Vector3 e1 = t.b - t.a, e2 = t.c - t.a;
    const Vector3 p = Vector3::Cross(direction, e2);
    const float determinant = Vector3::Dot(e1, p);
    if (std::abs(determinant) < 1e-12f) return std::nullopt;
    const float inverse = 1.0f / determinant;
    const Vector3 s = origin - t.a;
    const float u = Vector3::Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float distance = Vector3::Dot(e2, q) * inverse;
    if (distance < 0.0f || distance > maxDistance) return std::nullopt;
    Vector3 normal = NormalOf(t);
    if (Vector3::Dot(normal, direction) > 0.0f) normal = -normal;
    return RayHit{distance, normal};
}

// The box keeps its default axes, as bounds are aligned to the world. The Contains test is needed
// because RayBox reports no hit for a ray starting inside, which may still meet a triangle.
bool RayMayHit(const Bounds& bounds, Vector3 origin, Vector3 direction, float maxDistance) {
    BoxShape box;
    box.center = bounds.center;
    box.halfExtents = bounds.extents;
    return bounds.Contains(origin) || RayBox(box, origin, direction, maxDistance).has_value();
}

std::optional<RayHit> RayMesh(const MeshShape& mesh, Vector3 origin, Vector3 direction, float maxDistance) {
    if (mesh.triangles == nullptr || !RayMayHit(mesh.bounds, origin, direction, maxDistance)) return std::nullopt;
    std::optional<RayHit> nearest;
    for (const Triangle& triangle : *mesh.triangles) {
        // Each hit shortens the ray for the triangles after it, so whatever is accepted is at
        // least as near as the last.
        const float limit = nearest ? nearest->distance : maxDistance;
        if (auto hit = RayTriangle(triangle, origin, direction, limit)) nearest = hit;
    }
    return nearest;
}

}  // namespace

Triangle MakeTriangle(Vector3 a, Vector3 b, Vector3 c) {
    return {a, b, c, Bounds::MinMax(Min(Min(a, b), c), Max(Max(a, b), c))};
}

Bounds BoundsOf(const Shape& shape) {
    if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        return {sphere->center, Vector3::One() * sphere->radius};
    }
    if (const auto* box = std::get_if<BoxShape>(&shape)) {
        Vector3 extents;
        for (int i = 0; i < 3; ++i) {
            const float h = i == 0 ? box->halfExtents.x : (i == 1 ? box->halfExtents.y : box->halfExtents.z);
            const Vector3& axis = box->axes[i];
            // Each box axis adds its absolute reach on every world axis: half sizes 2 and 1 turned
            // by 45 degrees in their plane reach 0.707 * 2 + 0.707 * 1, about 2.12.
            extents += Vector3{std::abs(axis.x), std::abs(axis.y), std::abs(axis.z)} * h;
        }
        return {box->center, extents};
    }
    return std::get<MeshShape>(shape).bounds;
}

// Meshes are taken first, since MeshOther does its own bounds checks. After that only spheres and
// boxes remain, so each std::get below matches the shape held.
std::optional<Contact> Penetrate(const Shape& first, const Shape& second) {
    if (const auto* mesh = std::get_if<MeshShape>(&first)) return MeshOther(*mesh, second);
    if (const auto* mesh = std::get_if<MeshShape>(&second)) return Flipped(MeshOther(*mesh, first));
    if (!BoundsOf(first).Intersects(BoundsOf(second))) return std::nullopt;
    const auto* sphereA = std::get_if<SphereShape>(&first);
    const auto* sphereB = std::get_if<SphereShape>(&second);
    if (sphereA && sphereB) return SphereSphere(*sphereA, *sphereB);
    if (sphereB) return BoxSphere(std::get<BoxShape>(first), *sphereB);
    if (sphereA) return Flipped(BoxSphere(std::get<BoxShape>(second), *sphereA));
    return BoxBox(std::get<BoxShape>(first), std::get<BoxShape>(second));
}

std::optional<RayHit> CastRay(const Shape& shape, Vector3 origin, Vector3 direction, float maxDistance) {
    if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        return RaySphere(*sphere, origin, direction, maxDistance);
    }
    if (const auto* box = std::get_if<BoxShape>(&shape)) return RayBox(*box, origin, direction, maxDistance);
    return RayMesh(std::get<MeshShape>(shape), origin, direction, maxDistance);
}

}  // namespace platform::detail
