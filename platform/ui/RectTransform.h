// The rectangle a UI object fills, laid out inside the rectangle of the
// nearest parent that has one. Anchors are fractions of the parent's
// rectangle; offsets are canvas units from those anchor points. The root
// canvas's rectangle is driven by the screen: the whole screen in canvas
// units (pixels divided by the canvas's scale factor), whatever its own
// anchors say.
//
// This is the layout model hit tests use, kept small and exact: the object's
// transform position, rotation and scale play no part in it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class CanvasScaler;

// Told when the rectangle of its object, or of a parent, may have changed
// size: an anchor, offset or pivot was changed there, or the screen size.
class IRectTransformDimensionsChangeHandler {
public:
    virtual void OnRectTransformDimensionsChange() = 0;

protected:
    ~IRectTransformDimensionsChangeHandler() = default;
};

class RectTransform : public Cloneable<RectTransform> {
public:
    Vector2 GetAnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 GetAnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    // The rectangle's own reference point, as a fraction of its size.
    Vector2 GetPivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot);
    // The pivot's distance from the anchors' reference point.
    Vector2 GetAnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 position);
    // The size beyond the distance between the anchors.
    Vector2 GetSizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    // The lower-left corner relative to the lower-left anchor.
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    // The upper-right corner relative to the upper-right anchor.
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(Vector2 offset);
    // Anchors at the parent's corners with no offsets: fills the parent.
    void Stretch();

    // Position relative to the pivot, and size, in canvas units.
    Rect GetRect() const;
    // In canvas units from the root canvas's lower-left corner.
    Rect GetCanvasRect() const;
    // In screen pixels from the screen's lower-left corner.
    Rect GetScreenRect() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The rectangle this one is laid out in: the nearest one on the parents.
    RectTransform* GetParentRect() const;
    // Tells the handlers on this object and below it.
    void NotifyDimensionsChanged();

    RectTransform() = default;
    // A copy finds its own parents.
    RectTransform(const RectTransform& other)
        : Cloneable(other),
          m_anchorMin(other.m_anchorMin),
          m_anchorMax(other.m_anchorMax),
          m_pivot(other.m_pivot),
          m_anchoredPosition(other.m_anchoredPosition),
          m_sizeDelta(other.m_sizeDelta) {}

private:
    // What the rectangle is laid out and scaled by, found along the parents
    // at one structure version: it depends on nothing else.
    struct Links {
        uint64_t version = 0;
        // The object's own canvas when that is a root one, and its scaler.
        const Canvas* rootCanvasHere = nullptr;
        const CanvasScaler* scalerHere = nullptr;
        const RectTransform* parent = nullptr;
        // The nearest canvas on the object or a parent, and its root's scaler.
        const Canvas* canvasInParent = nullptr;
        const CanvasScaler* rootScaler = nullptr;
    };
    const Links& CurrentLinks() const;
    bool IsDrivenByScreen() const;
    void Changed(Vector2& field, Vector2 value);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100.0f, 100.0f};
    mutable Links m_links;
};

}  // namespace platform
