/*
 * Turns world values into local ones and back through the parent's kept world pose, and edits the
 * hierarchy those poses follow. A setter writes local values and marks the subtree stale, and the
 * next read climbs to the nearest fresh ancestor and works its way down again. A pose may instead
 * stay pending with its source. Such transforms share one list, so they can be settled singly on a
 * read or all together, and a pending transform must stay marked stale for that read to notice it.
 */
#include "platform/objects/Transform.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/detail/Immortal.h"
#include "platform/detail/World.h"

namespace platform {

namespace {

// Division that leaves an axis alone instead of producing infinity when a
// parent is scaled to zero on it.
Vector3 SafeDivide(Vector3 value, Vector3 scale) {
    // Each axis is tested alone: (6, 5, 3) divided by (2, 0, 1) gives (3, 5, 3).
    const auto divide = [](float v, float s) { return s == 0.0f ? v : v / s; };
    return {divide(value.x, scale.x), divide(value.y, scale.y), divide(value.z, scale.z)};
}

// A world position below a parent with the given world pose and its
// rotation's inverse, in the parent's space.
Vector3 LocalPositionBelow(const Transform::Pose& parent, const Quaternion& unturn, Vector3 position) {
    // Undoes the parent in the reverse of the order TransformPoint applies it: offset, rotation,
    // then scale. Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x =
    // 2.
    return SafeDivide(unturn * (position - parent.position), parent.scale);
}

// Every transform with a pending pose; each knows its slot.
std::vector<const Transform*>& PendingTransforms() {
    static detail::Immortal<std::vector<const Transform*>> list;
    return list.Get();
}

}  // namespace

// A destroyed transform must leave the list, or ResolvePendingPoses would later follow a dangling
// pointer.
Transform::~Transform() {
    if (m_pending != nullptr) Unlist();
}

// The slot is the size before the push, which is the new entry's index. Call it just for a
// transform that is not listed yet, since a second entry would be left behind by Unlist.
void Transform::List() {
    auto& list = PendingTransforms();
    m_pendingSlot = list.size();
    list.push_back(this);
}

// A pose deferred since then by another source is left in place. After a drop the local values are
// those from before the deferral.
void Transform::DropPendingPose(const PendingPose& source) {
    if (m_pending == &source) Unlist();
}

// Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C] leaves
// [C, B], with C's slot now 0. When this transform is itself the last, the writes change nothing
// and the pop removes it. It must be listed, or its slot means nothing.
void Transform::Unlist() const {
    auto& list = PendingTransforms();
    const Transform* last = list.back();
    list[m_pendingSlot] = last;
    last->m_pendingSlot = m_pendingSlot;
    list.pop_back();
    m_pending = nullptr;
}

void Transform::ResolvePendingNow() const {
    // Unlist clears m_pending, so the source is taken first.
    PendingPose& source = *m_pending;
    // Leaving the list before ResolvePose runs keeps reads and setters it makes on this transform
    // from coming back here.
    Unlist();
    // Reads are const, but the pose they see must be the one deferred; no
    // transform is ever a const object.
    source.ResolvePose(const_cast<Transform&>(*this));
}

// Gives the position while the rotation stays pending. The local position is asked of the source
// once per deferral, but the parent's pose is read on each call, so a moved parent is followed.
Vector3 Transform::PendingWorldPosition() const {
    if (!m_pendingLocalPositionKnown) {
        m_pendingLocalPosition = m_pending->PendingLocalPosition();
        m_pendingLocalPositionKnown = true;
    }
    // As RefreshWorldPose places the settled local position.
    const Transform* parent = GetParent();
    if (parent == nullptr) return m_pendingLocalPosition;
    const Pose& above = parent->WorldPose();
    return above.position + above.rotation * Vector3::Scale(above.scale, m_pendingLocalPosition);
}

void Transform::ResolvePendingPoses() {
    // No iterator is held, because ResolvePose may itself settle other transforms and reorder the
    // list. Each turn takes at least the last entry off.
    auto& list = PendingTransforms();
    while (!list.empty()) list.back()->ResolvePendingNow();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = GetParent();
    // SetLocalPosition settles a pending pose before it overwrites the position, so the deferred
    // rotation survives.
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = GetParent();
    // The world rotation is parent * local, so the parent's inverse has to stand on the left.
    SetLocalRotation(parent != nullptr ? Quaternion::Inverse(parent->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    const Transform* parent = GetParent();
    SetPositionAndRotationUnder(parent != nullptr ? &parent->WorldPose() : nullptr, position, rotation);
}

void Transform::SetPositionAndRotationUnder(const Pose* parent, Vector3 position, Quaternion rotation) {
    // Both values are replaced, so a pending pose has nothing left to say.
    if (m_pending != nullptr) Unlist();
    if (parent == nullptr) {
        m_localPosition = position;
        m_localRotation = rotation;
    } else {
        const Pose& above = *parent;
        // One inverse serves both the position and the rotation.
        const Quaternion unturn = Quaternion::Inverse(above.rotation);
        m_localPosition = LocalPositionBelow(above, unturn, position);
        m_localRotation = unturn * rotation;
    }
    MarkWorldPoseStale();
}

// Shares its arithmetic with SetPositionAndRotationUnder, so a position worked out alone matches
// the one set later.
Vector3 Transform::LocalPositionUnder(const Pose& parent, Vector3 position) {
    return LocalPositionBelow(parent, Quaternion::Inverse(parent.rotation), position);
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    const Pose& pose = WorldPose();
    return pose.position + pose.rotation * Vector3::Scale(pose.scale, localPoint);
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    const Pose& pose = WorldPose();
    const Vector3 unrotated = Quaternion::Inverse(pose.rotation) * (worldPoint - pose.position);
    // On an axis where the world scale is zero the offset is returned undivided, so TransformPoint
    // cannot bring the point back there.
    return SafeDivide(unrotated, pose.scale);
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    return Quaternion::Inverse(GetRotation()) * worldDirection;
}

void Transform::RefreshWorldPose() const {
    // Settling comes first because it writes the local position and rotation read below.
    ResolvePending();
    const Transform* parent = GetParent();
    if (parent == nullptr) {
        m_worldPose = {m_localPosition, m_localRotation, m_localScale};
    } else {
        const Pose& above = parent->WorldPose();
        m_worldPose.position = above.position + above.rotation * Vector3::Scale(above.scale, m_localPosition);
        m_worldPose.rotation = above.rotation * m_localRotation;
        // Scales multiply per axis without regard to rotation: (2, 2, 2) above (1, 3, 1) gives (2,
        // 6, 2).
        m_worldPose.scale = Vector3::Scale(above.scale, m_localScale);
    }
    // Cleared after the parent was refreshed, so a fresh transform never sits below a stale one,
    // which is what lets marking stop early.
    m_worldPoseStale = false;
}

void Transform::MarkTreeStale() {
    m_worldPoseStale = true;
    for (const auto& child : m_gameObject->m_children) child->m_transform.MarkWorldPoseStale();
}

Transform* Transform::GetParent() const {
    GameObject* parent = m_gameObject->m_parent;
    return parent != nullptr ? &parent->m_transform : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& object = *m_gameObject;
    if (parent == GetParent()) return;
    // IsChildOf counts the object itself, so making it its own parent is refused here too.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("SetParent of '" + object.GetName() + "' refused: the new parent is inside it");
        return;
    }
    if (object.m_destroying || (parent != nullptr && parent->m_gameObject->m_destroying)) {
        Log::Warning("SetParent of '" + object.GetName() + "' refused: it is being destroyed");
        return;
    }
    // The world values must be read before Reparent, after which they would be worked out under
    // the new parent. Reading the rotation also settles a pending pose while the old parent still
    // holds.
    const Vector3 position = GetPosition();
    const Quaternion rotation = GetRotation();
    const Vector3 scale = GetLossyScale();
    GameObject* parentObject = parent != nullptr ? parent->m_gameObject : nullptr;
    detail::World::Get().Reparent(object, parentObject, object.m_scene);
    if (!worldPositionStays) return;
    SetPosition(position);
    SetRotation(rotation);
    const Transform* newParent = GetParent();
    // A world scale of 3 under a parent scaled by 2 becomes a local 1.5.
    SetLocalScale(newParent != nullptr ? SafeDivide(scale, newParent->GetLossyScale()) : scale);
}

Transform& Transform::GetRoot() {
    Transform* root = this;
    while (Transform* parent = root->GetParent()) root = parent;
    return *root;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* current = this; current != nullptr; current = current->GetParent()) {
        if (current == &ancestor) return true;
    }
    return false;
}

int Transform::GetChildCount() const { return static_cast<int>(m_gameObject->m_children.size()); }

// A bad index throws from at(); a negative one becomes a huge size_t and throws as well.
Transform& Transform::GetChild(int index) const {
    return m_gameObject->m_children.at(static_cast<size_t>(index))->m_transform;
}

namespace {

template <class Siblings>
int IndexOf(const Siblings& siblings, const GameObject* object) {
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == object) return static_cast<int>(i);
    }
    // SetSiblingIndex takes -1 as a reason to do nothing.
    return -1;
}

}  // namespace

int Transform::GetSiblingIndex() const {
    const GameObject& object = *m_gameObject;
    if (object.m_parent != nullptr) return IndexOf(object.m_parent->m_children, &object);
    return IndexOf(object.GetScene().m_roots, &object);
}

void Transform::SetSiblingIndex(int index) {
    GameObject& object = *m_gameObject;
    auto& siblings = object.m_parent != nullptr ? object.m_parent->m_children : object.m_scene->m_roots;
    const int current = GetSiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    const int target = index < 0 ? 0 : (index > last ? last : index);
    if (current < 0 || target == current) return;
    // The target counts positions after the removal: moving A from 0 to 2 in [A, B, C, D] erases
    // it to [B, C, D], then inserts it to give [B, C, A, D].
    auto owned = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    // Without a slash the count is npos, and substr then takes the whole path.
    const std::string_view name = path.substr(0, slash);
    for (const auto& child : m_gameObject->m_children) {
        if (child->GetName() != name) continue;
        if (slash == std::string_view::npos) return &child->m_transform;
        // A failed branch does not end the search: for "Arm/Hand" with two children named "Arm",
        // the second is tried when the first has no "Hand".
        if (Transform* found = child->m_transform.Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace platform
