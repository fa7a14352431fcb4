/*
 * Builds world-space shapes from collider settings and finds the rigid body a collider belongs to.
 * Shapes are worked out from the transform when asked for, so moving an object needs no call here;
 * a mesh alone keeps its result, until its pose or mesh changes. Enabling and disabling enter a
 * collider in the physics world and take it out. The setters screen sizes, radii and indices so
 * that WorldShape need not check them.
 */
#include "platform/physics/Collider.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/objects/Transform.h"
#include "platform/detail/PhysicsWorld.h"

namespace platform {

namespace {

Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// A mesh with no triangles passes.
bool ValidMesh(const Mesh& mesh) {
    if (mesh.triangles.size() % 3 != 0) return false;
    for (int index : mesh.triangles) {
        if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size()) return false;
    }
    return true;
}

}  // namespace

Rigidbody* Collider::GetAttachedRigidbody() const {
    if (const uint64_t structure = GameObject::StructureVersion(); m_bodyLookup.structure != structure) {
        Rigidbody* found = nullptr;
        for (const GameObject* object = &GetGameObject(); object != nullptr && found == nullptr;
             object = object->GetParent()) {
            found = object->GetComponent<Rigidbody>();
        }
        // Finding no body is remembered too, so static colliders do not climb their parents on
        // each call.
        m_bodyLookup.body = found;
        m_bodyLookup.structure = structure;
    }
    Rigidbody* body = m_bodyLookup.body;
    // The body's state is tested on every call and not kept with the lookup.
    return body != nullptr && body->IsActiveAndEnabled() && !body->IsDestroyPending() ? body : nullptr;
}

void Collider::OnEnable() { detail::PhysicsWorld::Get().Add(*this); }
void Collider::OnDisable() { detail::PhysicsWorld::Get().Remove(*this); }

void BoxCollider::SetSize(Vector3 size) { m_size = Abs(size); }

detail::Shape BoxCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Quaternion rotation = transform.GetRotation();
    detail::BoxShape box;
    box.center = transform.TransformPoint(m_center);
    box.axes[0] = rotation * Vector3::Right();
    box.axes[1] = rotation * Vector3::Up();
    box.axes[2] = rotation * Vector3::Forward();
    // The magnitude of the scale is used because a mirrored object would give negative half sizes:
    // size 2 at scale -3 gives 3.
    box.halfExtents = Vector3::Scale(m_size, Abs(transform.GetLossyScale())) * 0.5f;
    return box;
}

void SphereCollider::SetRadius(float radius) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused as
    // well. The old radius stays.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Error("SphereCollider::SetRadius: " + std::to_string(radius) + " refused on " + GetName());
        return;
    }
    m_radius = radius;
}

detail::Shape SphereCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Vector3 scale = Abs(transform.GetLossyScale());
    // A sphere cannot stretch, so radius 0.5 at scale (1, -3, 2) becomes 1.5.
    return detail::SphereShape{transform.TransformPoint(m_center),
                               m_radius * std::fmax(scale.x, std::fmax(scale.y, scale.z))};
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh && !ValidMesh(*mesh)) {
        Log::Error("MeshCollider::SetSharedMesh: a mesh with bad triangle indices refused on " + GetName());
        // A refused mesh also clears the one set before.
        mesh = nullptr;
    }
    m_mesh = std::move(mesh);
    // The cache is checked against the pose alone, so a new mesh has to invalidate it here.
    m_cacheValid = false;
}

detail::Shape MeshCollider::WorldShape() const {
    const Transform& transform = GetTransform();
    const Pose pose{transform.GetPosition(), transform.GetRotation(), transform.GetLossyScale()};
    if (!m_cacheValid || !(pose == m_cachedPose)) {
        m_worldTriangles.clear();
        // Without triangles the bounds stay a single point at the object's position.
        m_worldBounds = Bounds{pose.position, Vector3::Zero()};
        if (m_mesh) {
            const auto& v = m_mesh->vertices;
            const auto& t = m_mesh->triangles;
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                const Vector3 a = transform.TransformPoint(v[static_cast<size_t>(t[i])]);
                const Vector3 b = transform.TransformPoint(v[static_cast<size_t>(t[i + 1])]);
                const Vector3 c = transform.TransformPoint(v[static_cast<size_t>(t[i + 2])]);
                m_worldTriangles.push_back(detail::MakeTriangle(a, b, c));
                // The first triangle replaces that starting point; otherwise the box would stretch
                // to the object's position even when the mesh lies far from it.
                if (m_worldTriangles.size() == 1) m_worldBounds = m_worldTriangles.back().bounds;
                m_worldBounds.Encapsulate(a);
                m_worldBounds.Encapsulate(b);
                m_worldBounds.Encapsulate(c);
            }
        }
        m_cachedPose = pose;
        m_cacheValid = true;
    }
    // The shape points into this collider's own triangle list, so it must not be used after the
    // next rebuild or after the collider is gone.
    return detail::MeshShape{&m_worldTriangles, m_worldBounds};
}

}  // namespace platform
