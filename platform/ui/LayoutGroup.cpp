#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <memory>

#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/Ref.h"

namespace platform {

namespace {

constexpr int X = 0;
constexpr int Y = 1;

float Along(Vector2 value, int axis) { return axis == X ? value.x : value.y; }

Vector2 With(Vector2 value, int axis, float along) {
    (axis == X ? value.x : value.y) = along;
    return value;
}

// Never destroyed, so no exit-time destructor touches a dead object.
std::vector<Ref<HorizontalOrVerticalLayoutGroup>>& Groups() {
    static auto* const groups = std::make_unique<std::vector<Ref<HorizontalOrVerticalLayoutGroup>>>().release();
    return *groups;
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* parent = object.GetParent(); parent != nullptr; parent = parent->GetParent()) ++depth;
    return depth;
}

// The share of the free room that stands before the children: none at the
// left or top, half in the middle, all of it at the right or bottom.
float Alignment(TextAnchor anchor, int axis) {
    const int index = static_cast<int>(anchor);
    return 0.5f * static_cast<float>(axis == X ? index % 3 : index / 3);
}

// Read from the size delta where the anchors meet, so a child that was laid
// out reads back exactly the size it was given.
float OwnSize(const RectTransform& rect, int axis) {
    if (Along(rect.GetAnchorMin(), axis) == Along(rect.GetAnchorMax(), axis)) {
        return Along(rect.GetSizeDelta(), axis);
    }
    return Along(rect.GetRect().size(), axis);
}

// start is the distance of the child's left or top edge from the group's.
void Place(RectTransform& child, int axis, float start, float size) {
    const float corner = axis == X ? 0.0f : 1.0f;
    child.SetAnchorMin(With(child.GetAnchorMin(), axis, corner));
    child.SetAnchorMax(With(child.GetAnchorMax(), axis, corner));
    child.SetSizeDelta(With(child.GetSizeDelta(), axis, size));
    const float pivot = Along(child.GetPivot(), axis);
    const float position = axis == X ? start + size * pivot : -(start + size * (1.0f - pivot));
    child.SetAnchoredPosition(With(child.GetAnchoredPosition(), axis, position));
}

void InstallEndOfFrameLayout() {
    static const int hook = Engine::AddPhaseHook(Phase::EndOfFrame, &HorizontalOrVerticalLayoutGroup::LayOutAll);
    (void)hook;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    const RectTransform* own = GetGameObject().GetComponent<RectTransform>();
    if (own == nullptr) return;
    const Vector2 size = own->GetRect().size();
    const std::vector<Child> children = LaidOutChildren();
    const int along = m_vertical ? Y : X;
    const int across = m_vertical ? X : Y;
    PlaceAlong(along, children, Along(size, along));
    PlaceAcross(across, children, Along(size, across));
}

// Outer groups first: an inner group's room is what the outer one gave it.
void HorizontalOrVerticalLayoutGroup::LayOutAll() {
    std::vector<Ref<HorizontalOrVerticalLayoutGroup>>& groups = Groups();
    // Most frames show no group.
    if (groups.empty()) return;
    std::erase_if(groups, [](const Ref<HorizontalOrVerticalLayoutGroup>& group) { return !group; });
    std::vector<Ref<HorizontalOrVerticalLayoutGroup>> ordered = groups;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return Depth(a->GetGameObject()) < Depth(b->GetGameObject());
    });
    // A rectangle's change handlers may destroy or disable a later group.
    for (const Ref<HorizontalOrVerticalLayoutGroup>& group : ordered) {
        if (group && group->IsActiveAndEnabled() && !group->IsDestroyPending()) group->SetLayout();
    }
}

void HorizontalOrVerticalLayoutGroup::OnEnable() {
    InstallEndOfFrameLayout();
    Groups().emplace_back(this);
}

void HorizontalOrVerticalLayoutGroup::OnDisable() {
    std::erase_if(Groups(), [this](const Ref<HorizontalOrVerticalLayoutGroup>& group) {
        return !group || group.Get() == this;
    });
}

std::vector<HorizontalOrVerticalLayoutGroup::Child> HorizontalOrVerticalLayoutGroup::LaidOutChildren() const {
    std::vector<Child> children;
    const Transform& transform = GetGameObject().GetTransform();
    for (int i = 0; i < transform.GetChildCount(); ++i) {
        GameObject& child = transform.GetChild(i).GetGameObject();
        if (!child.activeSelf() || child.IsDestroyPending()) continue;
        auto* rect = child.GetComponent<RectTransform>();
        if (rect == nullptr) continue;
        children.push_back({rect, {OwnSize(*rect, X), OwnSize(*rect, Y)}});
    }
    return children;
}

// Each child takes its own size, or nothing where the group sizes it, plus
// its share of the free room when the children expand. Without sharing, the
// free room goes before, around or after the children as they are aligned.
void HorizontalOrVerticalLayoutGroup::PlaceAlong(int axis, const std::vector<Child>& children,
                                                 float groupSize) const {
    if (children.empty()) return;
    const bool control = ControlsSize(axis);
    const float alignment = Alignment(childAlignment, axis);
    const float expandShare = ForcesExpansion(axis) ? 1.0f : 0.0f;

    float needed = PaddingTotal(axis) + spacing * static_cast<float>(children.size() - 1);
    for (const Child& child : children) needed += control ? 0.0f : Along(child.ownSize, axis);
    const float shares = expandShare * static_cast<float>(children.size());
    const float freeRoom = std::max(0.0f, groupSize - needed);

    float start = PaddingBefore(axis);
    float perShare = 0.0f;
    if (shares > 0.0f) {
        perShare = freeRoom / shares;
    } else {
        start += freeRoom * alignment;
    }
    for (const Child& child : children) {
        const float own = Along(child.ownSize, axis);
        const float slot = (control ? 0.0f : own) + expandShare * perShare;
        if (control) {
            Place(*child.rect, axis, start, slot);
        } else {
            Place(*child.rect, axis, start + (slot - own) * alignment, own);
        }
        start += slot + spacing;
    }
}

// Where the group sizes the children they fill its inner room when they
// expand; otherwise each child is aligned in that room.
void HorizontalOrVerticalLayoutGroup::PlaceAcross(int axis, const std::vector<Child>& children,
                                                  float groupSize) const {
    const float inner = groupSize - PaddingTotal(axis);
    const float alignment = Alignment(childAlignment, axis);
    for (const Child& child : children) {
        float size = Along(child.ownSize, axis);
        if (ControlsSize(axis)) size = ForcesExpansion(axis) ? std::max(0.0f, inner) : 0.0f;
        Place(*child.rect, axis, PaddingBefore(axis) + (inner - size) * alignment, size);
    }
}

bool HorizontalOrVerticalLayoutGroup::ControlsSize(int axis) const {
    return axis == X ? childControlWidth : childControlHeight;
}

bool HorizontalOrVerticalLayoutGroup::ForcesExpansion(int axis) const {
    return axis == X ? childForceExpandWidth : childForceExpandHeight;
}

float HorizontalOrVerticalLayoutGroup::PaddingBefore(int axis) const {
    return static_cast<float>(axis == X ? padding.left : padding.top);
}

float HorizontalOrVerticalLayoutGroup::PaddingTotal(int axis) const {
    return static_cast<float>(axis == X ? padding.left + padding.right : padding.top + padding.bottom);
}

}  // namespace platform
