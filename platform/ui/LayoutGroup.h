// Layout groups that stand their children one after the other in a row or a
// column. A row or column group drives the rectangle of each active child:
// anchors at its own upper-left corner, the position, and the size where it
// controls it. The engine lays out every enabled group before each hit test
// and at the end of each frame, outer groups before the groups inside them,
// so a child added to a group stands after the others by the time a press or
// a reader can see it.
//
// Headless there is no content to measure: a child's own size is the size
// its rectangle has, and a size the group controls is only the child's share
// of the free space (none unless the group forces its children to expand).
// A grid only holds its settings.
#pragma once

#include <memory>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"

namespace platform {

class RectTransform;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    // Where the children stand in the room they leave free.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    // Between two children along the group's axis.
    float spacing = 0.0f;
    // The free space along an axis is shared among the children.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // The group sets the children's sizes, not only their positions.
    bool childControlWidth = false;
    bool childControlHeight = false;

    // Places the active children now, in sibling order.
    void SetLayout();
    // Every enabled row and column group.
    static void LayOutAll();

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    struct Child {
        RectTransform* rect;
        Vector2 ownSize;
    };

    std::vector<Child> LaidOutChildren() const;
    // Positions from the group's left or top edge: along the axis one child
    // after the other, across it each child on its own.
    void PlaceAlong(int axis, const std::vector<Child>& children, float groupSize) const;
    void PlaceAcross(int axis, const std::vector<Child>& children, float groupSize) const;
    bool ControlsSize(int axis) const;
    bool ForcesExpansion(int axis) const;
    float PaddingBefore(int axis) const;
    float PaddingTotal(int axis) const;

    bool m_vertical;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() : Cloneable(false) {}
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() : Cloneable(true) {}
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
};

}  // namespace platform
