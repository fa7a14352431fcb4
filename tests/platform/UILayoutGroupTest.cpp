// Row and column groups stand their children one after the other: padding,
// spacing, alignment, expansion and size control, and presses that land on
// the child that stands under the pointer once the group placed it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UIWorld.h"

using namespace platform;
using testsupport::UIWorld;

namespace {

// The group covers (100, 200) to (500, 800) on screen.
constexpr Rect kGroupArea{100, 200, 400, 600};
// Children of 100 x 50, 200 x 80 and 50 x 30, in this order.
const std::vector<Vector2> kChildSizes{{100, 50}, {200, 80}, {50, 30}};

struct GroupCase {
    const char* name;
    bool vertical;
    RectOffset padding;
    float spacing;
    TextAnchor alignment;
    bool expand;
    bool control;
    std::vector<Rect> expected;
};

const GroupCase kGroupCases[] = {
    {"ColumnStacksFromTheTopWithPaddingAndSpacing", true, {10, 0, 20, 0}, 15, TextAnchor::UpperLeft, false, false,
     {{110, 730, 100, 50}, {110, 635, 200, 80}, {110, 590, 50, 30}}},
    {"RowStandsFromTheLeftWithPaddingAndSpacing", false, {10, 0, 20, 0}, 15, TextAnchor::UpperLeft, false, false,
     {{110, 730, 100, 50}, {225, 700, 200, 80}, {440, 750, 50, 30}}},
    {"ColumnCentredInTheMiddleOfTheGroup", true, {}, 10, TextAnchor::MiddleCenter, false, false,
     {{250, 540, 100, 50}, {200, 450, 200, 80}, {275, 410, 50, 30}}},
    {"RowAlignedToTheLowerRightCorner", false, {}, 0, TextAnchor::LowerRight, false, false,
     {{150, 200, 100, 50}, {250, 200, 200, 80}, {450, 200, 50, 30}}},
    // 420 free units: each child's slot grows by 140, the child keeps its size at the slot's top.
    {"ExpandingColumnSharesTheFreeRoomAmongTheSlots", true, {}, 10, TextAnchor::UpperLeft, true, false,
     {{100, 750, 100, 50}, {100, 520, 200, 80}, {100, 340, 50, 30}}},
    // 540 free units in three equal shares; across, each child fills the room inside the padding.
    {"ControlledColumnSizesTheChildrenToFillTheGroup", true, {10, 10, 10, 10}, 20, TextAnchor::UpperLeft, true, true,
     {{110, 610, 380, 180}, {110, 410, 380, 180}, {110, 210, 380, 180}}},
};

void PrintTo(const GroupCase& testCase, std::ostream* out) { *out << testCase.name; }

HorizontalOrVerticalLayoutGroup& AddGroup(GameObject& parent, bool vertical) {
    GameObject& object = UIWorld::AddRect("Group", parent, kGroupArea).GetGameObject();
    if (vertical) return object.AddComponent<VerticalLayoutGroup>();
    return object.AddComponent<HorizontalLayoutGroup>();
}

class LayoutGroupCases : public ::testing::TestWithParam<GroupCase> {
protected:
    testsupport::TestEngine m_engine;
    UIWorld m_ui;
};

// The children start centred on the same spot, as copies of one line do.
TEST_P(LayoutGroupCases, ChildrenStandOneAfterTheOther) {
    const GroupCase& test = GetParam();
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    HorizontalOrVerticalLayoutGroup& group = AddGroup(canvas.GetGameObject(), test.vertical);
    group.padding = test.padding;
    group.spacing = test.spacing;
    group.childAlignment = test.alignment;
    group.childForceExpandWidth = group.childForceExpandHeight = test.expand;
    group.childControlWidth = group.childControlHeight = test.control;
    std::vector<RectTransform*> children;
    for (const Vector2 size : kChildSizes) {
        auto& child = GameObject::Create("Child", &group.GetGameObject()).AddComponent<RectTransform>();
        child.SetSizeDelta(size);
        children.push_back(&child);
    }

    m_engine.Step();
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->GetScreenRect(), test.expected[i]) << i;

    m_engine.Step();
    EXPECT_EQ(children.back()->GetScreenRect(), test.expected.back()) << "a second layout moves nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutGroupCases, ::testing::ValuesIn(kGroupCases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

// Two buttons built on the same spot, as a line and its copy are: each takes
// the presses on the place the column gives it, a hidden one leaves its
// place to the next, and a button added between two frames is placed before
// the next press is hit-tested.
TEST(LayoutGroupPresses, EachChildTakesThePressesWhereTheGroupPlacedIt) {
    testsupport::TestEngine engine;
    UIWorld ui;
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    HorizontalOrVerticalLayoutGroup& column = AddGroup(canvas.GetGameObject(), true);
    column.spacing = 20;
    column.childForceExpandHeight = false;
    GameObject& group = column.GetGameObject();
    int first = 0;
    int second = 0;
    int third = 0;
    UIWorld::AddButton("First", group, {0, 0, 400, 100}, first);
    Button& secondButton = UIWorld::AddButton("Second", group, {0, 0, 400, 100}, second);
    engine.Step();

    // The column's top row is 700 to 800, the next 580 to 680.
    UIWorld::Tap({300, 750});
    UIWorld::Tap({300, 630});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    UIWorld::Tap({300, 690});
    EXPECT_EQ(first + second, 2) << "the spacing between them takes no press";

    group.GetTransform().GetChild(0).GetGameObject().SetActive(false);
    UIWorld::Tap({300, 750});
    EXPECT_EQ(second, 2) << "the first is hidden: the second stands in its place";

    UIWorld::AddButton("Third", group, {0, 0, 400, 100}, third);
    UIWorld::Tap({300, 630});
    EXPECT_EQ(third, 1);
    EXPECT_EQ(secondButton.GetGameObject().GetComponent<RectTransform>()->GetScreenRect(), (Rect{100, 700, 400, 100}));
}

}  // namespace
