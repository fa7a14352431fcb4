// Layout groups that arrange their children in a row, a column or a grid.
// Headless, they only hold their settings: children keep the rectangles
// their own anchors and offsets give them.
#pragma once

#include <memory>

#include "platform/Cloneable.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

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
    TextAnchor childAlignment = TextAnchor::UpperLeft;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
};

}  // namespace platform
