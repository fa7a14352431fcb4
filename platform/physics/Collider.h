// Collider shapes on objects: boxes, spheres and triangle meshes (ground).
// A collider belongs to the nearest rigid body on its object or a parent;
// without one it is static. Triggers report overlaps and push nothing.
// Shapes follow their object's world position, rotation and scale.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/detail/CollisionShapes.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
public:
    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool isTrigger) { m_isTrigger = isTrigger; }

    // The nearest active rigid body on this object or its parents, or null.
    Rigidbody* GetAttachedRigidbody() const;
    // The world-space box around the shape.
    Bounds GetBounds() const { return detail::BoundsOf(WorldShape()); }
    virtual detail::Shape WorldShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

private:
    // The first rigid body on this object or up its parents as last found,
    // good while the structure version it was found at holds (no object
    // gained or lost a component or changed parent since). A copy finds its own.
    struct BodyLookup {
        uint64_t structure = 0;
        Rigidbody* body = nullptr;
        BodyLookup() = default;
        BodyLookup(const BodyLookup&) {}
        BodyLookup& operator=(const BodyLookup&) { return *this; }
    };

    bool m_isTrigger = false;
    mutable BodyLookup m_bodyLookup;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    Vector3 GetCenter() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    Vector3 GetSize() const { return m_size; }
    // Negative sizes count as their magnitude.
    void SetSize(Vector3 size);

    detail::Shape WorldShape() const override;

private:
    Vector3 m_center;
    Vector3 m_size = Vector3::One();
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    Vector3 GetCenter() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius);

    // The radius scales with the largest axis of the object's scale.
    detail::Shape WorldShape() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

// Vertices in the object's local space and three indices per triangle.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// Ground and other static surfaces. Moving (non-kinematic) bodies need a
// box or sphere: a mesh on one is ignored by contacts (logged once).
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    // Indices outside the vertices and a count not divisible by three are
    // refused (logged); the collider then has no triangles.
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& GetSharedMesh() const { return m_mesh; }
    // Kept for code that asks; contacts treat every mesh as its triangles.
    bool GetConvex() const { return m_convex; }
    void SetConvex(bool convex) { m_convex = convex; }

    detail::Shape WorldShape() const override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool operator==(const Pose&) const = default;
    };

    std::shared_ptr<const Mesh> m_mesh;
    bool m_convex = false;
    // World triangles for the last pose, rebuilt when the object moves.
    mutable std::vector<detail::Triangle> m_worldTriangles;
    mutable Bounds m_worldBounds;
    mutable Pose m_cachedPose;
    mutable bool m_cacheValid = false;
};

}  // namespace platform
