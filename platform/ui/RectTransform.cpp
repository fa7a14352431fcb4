/*
 * Works out where a UI rectangle lies from its anchors, pivot, position and size delta, and tells
 * handlers when one of these changes. Rectangles are computed on demand by walking up to the root
 * canvas, which takes its size from the screen; only the links to parents, canvases and scalers
 * are cached, per structure version. Each setter stores its values first and then notifies, so a
 * handler that reads the rectangle gets the new one.
 */
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Screen.h"
#include "platform/detail/World.h"

namespace platform {

namespace {

Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

bool IsDimensionsHandler(const Component& component) {
    return dynamic_cast<const IRectTransformDimensionsChangeHandler*>(&component) != nullptr;
}

}  // namespace

// Setting an anchor leaves the position and size delta alone, so the rectangle itself moves or
// resizes with it.
void RectTransform::SetAnchorMin(Vector2 anchor) { Changed(m_anchorMin, anchor); }
void RectTransform::SetAnchorMax(Vector2 anchor) { Changed(m_anchorMax, anchor); }
void RectTransform::SetPivot(Vector2 pivot) { Changed(m_pivot, pivot); }
void RectTransform::SetAnchoredPosition(Vector2 position) { Changed(m_anchoredPosition, position); }
void RectTransform::SetSizeDelta(Vector2 sizeDelta) { Changed(m_sizeDelta, sizeDelta); }

// The offsets are the distances of the lower-left and upper-right corners from their anchors. On
// one axis, position 10, size delta 100 and pivot 0.25 give 10 - 25 = -15 here and 10 + 75 = 85
// for the other corner.
Vector2 RectTransform::GetOffsetMin() const { return m_anchoredPosition - Scale(m_sizeDelta, m_pivot); }

Vector2 RectTransform::GetOffsetMax() const {
    return m_anchoredPosition + Scale(m_sizeDelta, Vector2::One() - m_pivot);
}

// Moving one corner keeps the other where it is.
void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 shift = offset - GetOffsetMin();
    const Vector2 sizeDelta = m_sizeDelta - shift;
    // The pivot point moves by the part of the shift that keeps the far corner still. From -15 and
    // 85 with pivot 0.25, a new minimum of 5 shifts by 20: size delta 80, position 10 + 15 = 25,
    // and the maximum is still 25 + 60 = 85.
    const Vector2 position = m_anchoredPosition + Scale(shift, Vector2::One() - m_pivot);
    if (sizeDelta == m_sizeDelta && position == m_anchoredPosition) return;
    // Both fields are written before the single notification, so no handler sees one without the
    // other.
    m_sizeDelta = sizeDelta;
    m_anchoredPosition = position;
    NotifyDimensionsChanged();
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 shift = offset - GetOffsetMax();
    const Vector2 sizeDelta = m_sizeDelta + shift;
    // Mirrors SetOffsetMin: here the position takes the pivot's share of the shift, which keeps
    // the lower-left corner still.
    const Vector2 position = m_anchoredPosition + Scale(shift, m_pivot);
    if (sizeDelta == m_sizeDelta && position == m_anchoredPosition) return;
    m_sizeDelta = sizeDelta;
    m_anchoredPosition = position;
    NotifyDimensionsChanged();
}

// Ends with the parent's rectangle, position and size delta both zero. Each step that changes
// something notifies on its own, so handlers may run up to four times and see the stages between.
void RectTransform::Stretch() {
    SetAnchorMin(Vector2::Zero());
    SetAnchorMax(Vector2::One());
    SetOffsetMin(Vector2::Zero());
    SetOffsetMax(Vector2::Zero());
}

Rect RectTransform::GetRect() const {
    const Rect placed = GetCanvasRect();
    // The same size, but measured from the pivot: 200 by 100 with pivot (0.5, 0) starts at x =
    // -100, y = 0.
    return {-m_pivot.x * placed.width, -m_pivot.y * placed.height, placed.width, placed.height};
}

Rect RectTransform::GetCanvasRect() const {
    const Links& links = CurrentLinks();
    if (links.rootCanvasHere != nullptr) {
        // A root canvas's scale is its own scaler's.
        const float scale = links.scalerHere != nullptr ? links.scalerHere->GetScaleFactor() : 1.0f;
        // In canvas units, so a screen 1920 wide at scale 2 gives 960. The root's own anchors,
        // position and size delta play no part.
        return {0.0f, 0.0f, static_cast<float>(Screen::width()) / scale,
                static_cast<float>(Screen::height()) / scale};
    }
    // With no parent rectangle the outer one is empty at the origin, so the anchors add nothing
    // and the offsets alone place it.
    const Rect outer = links.parent != nullptr ? links.parent->GetCanvasRect() : Rect{};
    // With an outer width of 400 from 0, both anchors at 0.5 meet at 200, and offsets of -50 and
    // 50 give 150 to 250.
    const Vector2 anchorMin = outer.min() + Scale(outer.size(), m_anchorMin);
    const Vector2 anchorMax = outer.min() + Scale(outer.size(), m_anchorMax);
    const Vector2 min = anchorMin + GetOffsetMin();
    const Vector2 max = anchorMax + GetOffsetMax();
    return Rect::MinMax(min.x, min.y, max.x, max.y);
}

Rect RectTransform::GetScreenRect() const {
    const Rect inCanvas = GetCanvasRect();
    const Links& links = CurrentLinks();
    // The scale turns canvas units back into pixels; it stays 1 outside a canvas or when the root
    // canvas has no scaler.
    const float scale = links.canvasInParent != nullptr && links.rootScaler != nullptr
                            ? links.rootScaler->GetScaleFactor()
                            : 1.0f;
    return {inCanvas.x * scale, inCanvas.y * scale, inCanvas.width * scale, inCanvas.height * scale};
}

// A rectangle with no width or height, or a negative one, holds no point.
bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const { return GetScreenRect().Contains(screenPoint); }

const RectTransform::Links& RectTransform::CurrentLinks() const {
    const uint64_t version = GameObject::StructureVersion();
    // The links are plain pointers, good only while the version stands. A change of parent, canvas
    // or scaler must move the version, or this returns stale ones.
    if (m_links.version == version) return m_links;
    Links links;
    links.version = version;
    const GameObject& object = GetGameObject();
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
        links.rootCanvasHere = canvas;
        links.scalerHere = object.GetComponent<CanvasScaler>();
    }
    links.parent = GetParentRect();
    links.canvasInParent = object.GetComponentInParent<Canvas>(true);
    if (links.canvasInParent != nullptr) {
        links.rootScaler = links.canvasInParent->GetRootCanvas().GetGameObject().GetComponent<CanvasScaler>();
    }
    m_links = links;
    return m_links;
}

RectTransform* RectTransform::GetParentRect() const {
    // Objects without a rectangle are skipped, so the parent rectangle may sit several levels up.
    for (const GameObject* object = GetGameObject().GetParent(); object != nullptr; object = object->GetParent()) {
        if (auto* rect = object->GetComponent<RectTransform>()) return rect;
    }
    return nullptr;
}

void RectTransform::NotifyDimensionsChanged() {
    // Most rects move with no handler below them (a handler on an inactive
    // object is only reached after an active one has run).
    if (!detail::World::Get().AnyActiveBelow(&IsDimensionsHandler, GetGameObject())) return;
    // Collected first: a handler may change the hierarchy or destroy objects.
    std::vector<std::pair<Ref<Component>, IRectTransformDimensionsChangeHandler*>> handlers;
    // Inactive objects are collected too, since an earlier handler may activate them; the check
    // before each call decides who hears.
    for (RectTransform* rect : GetGameObject().GetComponentsInChildren<RectTransform>(true)) {
        for (auto* handler : rect->GetGameObject().GetComponents<IRectTransformDimensionsChangeHandler>()) {
            // The reference is kept beside the bare interface pointer to show whether the
            // component still exists before that pointer is used.
            handlers.emplace_back(dynamic_cast<Component*>(handler), handler);
        }
    }
    for (const auto& [handlerComponent, handler] : handlers) {
        Component* component = handlerComponent.Get();
        if (component == nullptr || !component->IsActiveAndEnabled() || component->IsDestroyPending()) continue;
        detail::World::Guarded(*component, "OnRectTransformDimensionsChange",
                               [target = handler] { target->OnRectTransformDimensionsChange(); });
    }
}

bool RectTransform::IsDrivenByScreen() const { return CurrentLinks().rootCanvasHere != nullptr; }

void RectTransform::Changed(Vector2& field, Vector2 value) {
    // Also ends the recursion when a handler sets a rectangle back to the value it already has.
    if (field == value) return;
    field = value;
    NotifyDimensionsChanged();
}

}  // namespace platform
