// Where a game object sits: local position, rotation and scale relative to its
// parent, and the world values derived through the parents. The hierarchy
// itself (parent, children, sibling order) is reached here too.
//
// The world values are kept, not walked up the parents on every read: a change
// of the local values or of the parent marks the object and its descendants
// stale, and the next read recomputes them from the parent's kept values with
// the same arithmetic a walk would do, so reads cost nothing while nothing moves.
#pragma once

#include <string_view>

#include "platform/render/Math.h"

namespace platform {

class GameObject;
namespace detail {
struct World;
}

class Transform {
public:
    GameObject& GetGameObject() const { return *m_gameObject; }

    Vector3 GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 position) {
        m_localPosition = position;
        MarkWorldPoseStale();
    }
    Quaternion GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion rotation) {
        m_localRotation = rotation;
        MarkWorldPoseStale();
    }
    Vector3 GetLocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale) {
        m_localScale = scale;
        MarkWorldPoseStale();
    }
    Vector3 GetLocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 GetPosition() const { return WorldPose().position; }
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const { return WorldPose().rotation; }
    void SetRotation(Quaternion rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the scales up the parents.
    Vector3 GetLossyScale() const { return WorldPose().scale; }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return GetRotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    void Translate(Vector3 worldOffset) { SetPosition(GetPosition() + worldOffset); }

    // Null at a scene root.
    Transform* GetParent() const;
    // Null makes the object a root of its scene. A parent in another scene
    // moves the object (and its children) into that scene. With
    // worldPositionStays the world position, rotation and scale are kept;
    // otherwise the local values are. Refused (logged) when it would make
    // the object its own ancestor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    int GetChildCount() const;
    Transform& GetChild(int index) const;  // index must be in 0..GetChildCount()-1
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // A direct child by name, or a path of names separated by '/'. Null when
    // there is none; the first match in sibling order wins.
    Transform* Find(std::string_view path) const;

    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

private:
    friend class GameObject;
    friend struct detail::World;
    explicit Transform(GameObject& owner) : m_gameObject(&owner) {}

    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
    };
    const Pose& WorldPose() const {
        if (m_worldPoseStale) RefreshWorldPose();
        return m_worldPose;
    }
    void RefreshWorldPose() const;
    // A stale object has only stale descendants, so marking stops at one.
    void MarkWorldPoseStale() {
        if (!m_worldPoseStale) MarkTreeStale();
    }
    void MarkTreeStale();

    GameObject* m_gameObject;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
    mutable bool m_worldPoseStale = true;
    mutable Pose m_worldPose;
};

}  // namespace platform
