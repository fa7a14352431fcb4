// The headless layout: where anchors, offsets, pivots and the canvas scaler
// put a rectangle on screen, and when rectangles hear that their size changed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UIWorld.h"

using namespace platform;
using testsupport::UIWorld;

namespace {

// Rows fill these fields by position, so their order matters. The rectangles are corner and size
// in screen pixels, and the canvas in this test has no scaler, so one layout unit is one pixel.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    // For example StretchedWithAMargin: the anchors span the parent's 400 x 800, the size delta
    // takes 40 and 80 off, and the centred pivot splits that evenly, which moves the corner from
    // (100, 200) to (120, 240).
    Rect expected;
};

// Inside a parent that covers (100, 200) to (500, 1000) on a 1080 x 1920 screen.
const LayoutCase kLayoutCases[] = {
    {"CentredBoxOfFixedSize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 575, 100, 50}},
    {"PivotAtTheLowerLeftCorner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {300, 600, 100, 50}},
    {"MovedFromTheAnchor", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {110, 220, 100, 50}},
    {"StretchedFillsTheParent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 400, 800}},
    {"StretchedWithAMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}, {120, 240, 360, 720}},
    {"TopBandOfTheParent", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {100, 900, 400, 100}},
};

void PrintTo(const LayoutCase& testCase, std::ostream* out) { *out << testCase.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {
protected:
    // googletest builds a new fixture for each case, so each row gets its own engine, standing
    // before the body creates the canvas.
    testsupport::TestEngine m_engine;
};

TEST_P(Layout, AnchorsAndOffsetsPlaceTheRectangleInsideItsParent) {
    const LayoutCase& layout = GetParam();
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    RectTransform& parent = UIWorld::AddRect("Parent", canvas.GetGameObject(), {100, 200, 400, 800});
    auto& rect = GameObject::Create("Child", &parent.GetGameObject()).AddComponent<RectTransform>();
    // Every value that places the rectangle is written, so no row leans on what a new
    // RectTransform starts with.
    rect.SetAnchorMin(layout.anchorMin);
    rect.SetAnchorMax(layout.anchorMax);
    rect.SetPivot(layout.pivot);
    rect.SetAnchoredPosition(layout.anchoredPosition);
    rect.SetSizeDelta(layout.sizeDelta);

    // CentredBoxOfFixedSize, traced: the anchor lies in the parent's middle, at (100 + 200, 200 +
    // 400) = (300, 600); half of 100 x 50 is taken off for the pivot, which leaves the corner at
    // (250, 575).
    EXPECT_EQ(rect.GetScreenRect(), layout.expected);
    EXPECT_EQ(rect.GetRect().size(), layout.expected.size());
    // The local rectangle has its origin at the pivot, so its lower left corner is minus the
    // pivot's share of the size: the top band of 400 x 100 with pivot (0.5, 1) starts at (-200,
    // -100).
    EXPECT_EQ(rect.GetRect().min(), (Vector2{-layout.pivot.x * layout.expected.width,
                                             -layout.pivot.y * layout.expected.height}));
}

// The row's name becomes part of the test's name, so it must be unique and hold letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, Layout, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(LayoutOffsets, SettingOneCornerKeepsTheOther) {
    testsupport::TestEngine engine;
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    RectTransform& rect = UIWorld::AddRect("Box", canvas.GetGameObject(), {100, 100, 200, 200});

    // The upper right corner stays at (300, 300), so moving the lower left one to (50, 60) has to
    // change the size as well: 300 - 50 by 300 - 60.
    rect.SetOffsetMin({50, 60});
    EXPECT_EQ(rect.GetScreenRect(), (Rect{50, 60, 250, 240}));
    // Now the lower left corner is the fixed one: 400 - 50 = 350 wide and 500 - 60 = 440 high.
    rect.SetOffsetMax({400, 500});
    EXPECT_EQ(rect.GetScreenRect(), (Rect{50, 60, 350, 440}));
    EXPECT_EQ(rect.GetOffsetMin(), (Vector2{50, 60}));
}

TEST(LayoutScaling, TheRootCanvasFillsTheScreenInItsScaledUnits) {
    testsupport::TestEngine engine;
    // Half the reference resolution on both axes, so the scale starts at 0.5.
    Screen::SetResolution(540, 960);
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    auto& scaler = canvas.GetGameObject().AddComponent<CanvasScaler>();
    scaler.SetScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    // A match of 1 takes the scale from the height alone, 0 from the width alone.
    scaler.SetMatchWidthOrHeight(1.0f);
    RectTransform& box = UIWorld::AddRect("Box", canvas.GetGameObject(), {100, 200, 300, 400});

    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 0.5f);
    // In its own units the canvas measures the screen divided by the scale: 540 / 0.5 by 960 /
    // 0.5.
    EXPECT_EQ(canvas.GetRectTransform()->GetCanvasRect(), (Rect{0, 0, 1080, 1920}));
    EXPECT_EQ(canvas.GetRectTransform()->GetScreenRect(), (Rect{0, 0, 540, 960}));
    EXPECT_EQ(box.GetScreenRect(), (Rect{50, 100, 150, 200}));

    // A wider screen matched on its height keeps the same scale.
    Screen::SetResolution(1080, 960);
    // Height still decides: 960 / 1920 = 0.5. Once the match is 0 the width does, and 1080 / 1080
    // gives 1. Neither change needs an engine step to show.
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 0.5f);
    scaler.SetMatchWidthOrHeight(0.0f);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 1.0f);
}

// The canvas and parents a rectangle is laid out by are those it has now,
// also after they were read under others.
TEST(LayoutScaling, MovedObjectsFollowTheirNewCanvasAndParents) {
    testsupport::TestEngine engine;
    Canvas& scaled = UIWorld::AddCanvas("Scaled");
    scaled.GetGameObject().AddComponent<CanvasScaler>().SetConfiguredScaleFactor(2.0f);
    Canvas& plain = UIWorld::AddCanvas("Plain");
    RectTransform& frame = UIWorld::AddRect("Frame", plain.GetGameObject(), {100, 100, 400, 400});
    Image& box = UIWorld::AddImage("Box", scaled.GetGameObject(), {10, 20, 30, 40});
    RectTransform& rect = *box.GetRectTransform();
    // The scale of 2 doubles position and size. Reading both values here, before the move, gives
    // anything remembered from the old canvas the chance to show up as a wrong result below.
    ASSERT_EQ(rect.GetScreenRect(), (Rect{20, 40, 60, 80}));
    ASSERT_EQ(box.GetCanvas(), &scaled);

    // With false the local values are kept and not the place on screen: (10, 20) now counts from
    // the frame's corner at (100, 100), at scale 1.
    box.GetTransform().SetParent(&frame.GetTransform(), false);
    EXPECT_EQ(rect.GetScreenRect(), (Rect{110, 120, 30, 40}));
    EXPECT_EQ(box.GetCanvas(), &plain);

    // Nested, the plain canvas is laid out inside the scaled one and takes its scale.
    RectTransform& plainRect = *plain.GetRectTransform();
    // Anchors and pivot at the lower left corner and a size of its own keep the nested canvas from
    // depending on the outer canvas's size.
    plainRect.SetAnchorMin(Vector2::Zero());
    plainRect.SetAnchorMax(Vector2::Zero());
    plainRect.SetPivot(Vector2::Zero());
    plainRect.SetSizeDelta({500, 500});
    ASSERT_TRUE(plain.IsRootCanvas());
    plain.GetTransform().SetParent(&scaled.GetTransform(), false);
    EXPECT_FALSE(plain.IsRootCanvas());
    EXPECT_EQ(&plain.GetRootCanvas(), &scaled);
    EXPECT_FLOAT_EQ(plain.GetScaleFactor(), 2.0f);
    // The frame's (100, 100) plus the box's (10, 20) is (110, 120), and the outer scale doubles it
    // to (220, 240).
    EXPECT_EQ(rect.GetScreenRect(), (Rect{220, 240, 60, 80}));

    // A disabled canvas passes its graphics on to the next one up.
    plain.SetEnabled(false);
    EXPECT_EQ(box.GetCanvas(), &scaled);
}

// Counts the dimension changes its object hears.
class DimensionsListener : public Component, public IRectTransformDimensionsChangeHandler {
public:
    // Notices arrive inside the call that causes them: the test reads the count right after each
    // setter, without stepping the engine.
    void OnRectTransformDimensionsChange() override { ++changes; }
    int changes = 0;
};

TEST(LayoutNotices, ARectangleHearsChangesToItselfItsParentsAndTheScreenButNotRepeats) {
    testsupport::TestEngine engine;
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    RectTransform& parent = UIWorld::AddRect("Parent", canvas.GetGameObject(), {0, 0, 500, 500});
    RectTransform& child = UIWorld::AddRect("Child", parent.GetGameObject(), {0, 0, 100, 100});
    auto& listener = child.GetGameObject().AddComponent<DimensionsListener>();

    child.SetSizeDelta({120, 100});
    EXPECT_EQ(listener.changes, 1);
    // Setting the size it already has is no change and sends nothing.
    child.SetSizeDelta({120, 100});
    EXPECT_EQ(listener.changes, 1);
    // The child's own size stays 120 x 100; it hears of the parent's change because notices pass
    // down the hierarchy.
    parent.SetSizeDelta({600, 500});
    EXPECT_EQ(listener.changes, 2);
    Screen::SetResolution(720, 1280);
    EXPECT_EQ(listener.changes, 3);
    // A disabled component is passed over, so the count stands still although the parent changes
    // again.
    listener.SetEnabled(false);
    parent.SetSizeDelta({700, 500});
    EXPECT_EQ(listener.changes, 3);
}

TEST(Geometry, AGraphicRebuildsItsQuadOnlyAfterAChange) {
    testsupport::TestEngine engine;
    Canvas& canvas = UIWorld::AddCanvas("Screen");
    Image& image = UIWorld::AddImage("Image", canvas.GetGameObject(), {0, 0, 100, 50});

    image.Rebuild();
    ASSERT_EQ(image.GetVertices().size(), 4u);
    // The third vertex is the corner opposite the origin, so it carries the full width and height.
    EXPECT_EQ(image.GetVertices()[2].position, (Vector3{100, 50, 0}));
    EXPECT_FALSE(image.IsVerticesDirty());
    // The value is clamped to 1, which is what the image already had, so the quad stays clean.
    // Only a fill that differs after clamping marks it dirty.
    image.SetFillAmount(2.0f);
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 1.0f);
    EXPECT_FALSE(image.IsVerticesDirty());
    image.SetFillAmount(0.5f);
    EXPECT_TRUE(image.IsVerticesDirty());
}

TEST(Screens, BadSizesAndAreasAreRefusedAndTheSafeAreaFollowsTheScreenUntilSet) {
    testsupport::TestEngine engine;
    // A zero width, a negative density and an area of negative width are each dropped whole, and
    // the defaults stay in force.
    Screen::SetResolution(0, 100);
    Screen::SetDpi(-1.0f);
    Screen::SetSafeArea({0, 0, -5, 10});
    EXPECT_EQ(Screen::width(), Screen::DEFAULT_WIDTH);
    EXPECT_FLOAT_EQ(Screen::dpi(), Screen::DEFAULT_DPI);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT}));

    Screen::SetResolution(720, 1280);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));
    Screen::SetSafeArea({0, 40, 720, 1180});
    // Once an area has been set, a new resolution leaves it alone, even though the screen is now
    // wider than the area.
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 40, 720, 1180}));
}

}  // namespace
