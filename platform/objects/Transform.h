// Where a game object sits: local position, rotation and scale relative to its
// parent, and the world values derived through the parents. The hierarchy
// itself (parent, children, sibling order) is reached here too.
//
// The world values are kept, not walked up the parents on every read: a change
// of the local values or of the parent marks the object and its descendants
// stale, and the next read recomputes them from the parent's kept values with
// the same arithmetic a walk would do, so reads cost nothing while nothing moves.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/render/Math.h"

namespace platform {

class GameObject;
class Transform;
namespace detail {
struct World;
}

// The owner of a pending pose (see Transform::DeferPose).
class PendingPose {
public:
    // Sets the transform's position and rotation as they were meant when
    // deferred (through Transform::SetPositionAndRotationUnder).
    virtual void ResolvePose(Transform& transform) = 0;
    // The local position ResolvePose would set, worked out alone (the
    // transform is left pending).
    virtual Vector3 PendingLocalPosition() const = 0;

protected:
    ~PendingPose() = default;
};

class Transform {
public:
    // A world position, rotation and scale.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
    };

    GameObject& GetGameObject() const { return *m_gameObject; }

    Vector3 GetLocalPosition() const {
        ResolvePending();
        return m_localPosition;
    }
    void SetLocalPosition(Vector3 position) {
        ResolvePending();
        m_localPosition = position;
        MarkWorldPoseStale();
    }
    Quaternion GetLocalRotation() const {
        ResolvePending();
        return m_localRotation;
    }
    void SetLocalRotation(Quaternion rotation) {
        ResolvePending();
        m_localRotation = rotation;
        MarkWorldPoseStale();
    }
    Vector3 GetLocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale) {
        ResolvePending();
        m_localScale = scale;
        MarkWorldPoseStale();
    }
    Vector3 GetLocalEulerAngles() const { return GetLocalRotation().EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // A pending pose is not settled for its position alone: the position is
    // worked out as the settled pose would give it.
    Vector3 GetPosition() const { return m_pending != nullptr ? PendingWorldPosition() : WorldPose().position; }
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const { return WorldPose().rotation; }
    void SetRotation(Quaternion rotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the scales up the parents.
    Vector3 GetLossyScale() const { return WorldPose().scale; }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    const Pose& GetWorldPose() const { return WorldPose(); }

    // Leaves the position and rotation to source until they are next read or
    // changed; a later deferral replaces it. The source must resolve or drop
    // its pose before it goes away (DropPendingPose).
    void DeferPose(PendingPose& source) {
        if (m_pending == nullptr) List();
        m_pending = &source;
        m_pendingLocalPositionKnown = false;
        MarkWorldPoseStale();
    }
    bool HasPendingPose(const PendingPose& source) const { return m_pending == &source; }
    void DropPendingPose(const PendingPose& source);
    // SetPositionAndRotation as it would have run below a parent with the
    // given world pose (none: a root).
    void SetPositionAndRotationUnder(const Pose* parent, Vector3 position, Quaternion rotation);
    // The local position SetPositionAndRotationUnder gives a world position
    // below a parent with the given world pose.
    static Vector3 LocalPositionUnder(const Pose& parent, Vector3 position);
    // Works out every pending pose now: called before something a pending
    // pose depends on changes (a spline's points).
    static void ResolvePendingPoses();

    ~Transform();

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
    void ResolvePending() const {
        if (m_pending != nullptr) ResolvePendingNow();
    }
    void ResolvePendingNow() const;
    Vector3 PendingWorldPosition() const;
    // Enters this transform in the list of pending ones.
    void List();
    void Unlist() const;

    GameObject* m_gameObject;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
    mutable bool m_worldPoseStale = true;
    mutable Pose m_worldPose;
    mutable PendingPose* m_pending = nullptr;
    // Where this transform sits in the list of pending ones while m_pending is set.
    mutable size_t m_pendingSlot = 0;
    // The pending pose's local position, once asked for.
    mutable bool m_pendingLocalPositionKnown = false;
    mutable Vector3 m_pendingLocalPosition;
};

}  // namespace platform
