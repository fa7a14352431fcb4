// The game's small numeric and canvas helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "game/utils/CanvasPositioningExtensions.h"
#include "game/utils/FlickerLight.h"
#include "game/utils/SceneExtensions.h"
#include "game/utils/SwipeDetector.h"
#include "game/utils/UVOffset.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Input.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "game/utils/MathHelper.h"
#include "game/utils/Smoothing.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/frame/Time.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::Vector3;

// A viewport point maps to (point - 0.5) * canvas size, and its depth is dropped: (0, 0.25) lands
// half a width left of the centre and a quarter of a height below it, and a z of 3 comes back as
// 0.
TEST(CanvasPositioning, ViewportPointsAreRelativeToTheCanvasCentre) {
    testsupport::TestEngine engine;
    auto& object = platform::GameObject::Create("Canvas");
    object.AddComponent<platform::RectTransform>();
    auto& canvas = object.AddComponent<platform::Canvas>();
    ASSERT_NE(canvas.GetRectTransform(), nullptr);
    const platform::Vector2 size = canvas.GetRectTransform()->GetRect().size();
    // On a canvas of no width the expected x values would all be 0 and the cases would prove
    // nothing about it.
    ASSERT_GT(size.x, 0.0f);
    struct Case {
        Vector3 viewport;
        Vector3 expected;
    };
    for (const Case c : {Case{{0.5f, 0.5f, 3.0f}, {0.0f, 0.0f, 0.0f}},
                         Case{{1.0f, 1.0f, 0.0f}, {size.x / 2.0f, size.y / 2.0f, 0.0f}},
                         Case{{0.0f, 0.25f, 0.0f}, {-size.x / 2.0f, -size.y / 4.0f, 0.0f}}}) {
        const Vector3 canvasPoint = CanvasPositioningExtensions::ViewportToCanvasPosition(canvas, c.viewport);
        EXPECT_NEAR(canvasPoint.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(canvasPoint.y, c.expected.y, 1e-3f);
        EXPECT_EQ(canvasPoint.z, 0.0f);
    }
    EXPECT_EQ(CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {1.0f, 2.0f, 3.0f}), Vector3::Zero())
        << "no camera: the centre";
}

// An exponent of 0 gives 1 even for a negative base.
TEST(MathHelperPower, RepeatedMultiplicationWithWrapAround) {
    EXPECT_EQ(MathHelper::LongPower(2, 10), 1024);
    EXPECT_EQ(MathHelper::LongPower(-7, 0), 1);
    EXPECT_EQ(MathHelper::LongPower(-3, 3), -27);
    // The expected value is multiplied up in unsigned arithmetic, where wrapping is defined; in
    // int64_t the overflow would be undefined behaviour. Powers of -3 leave the signed range at
    // the 40th factor, so 70 factors go well past it.
    uint64_t wrapped = 1;
    for (int i = 0; i < 70; ++i) wrapped *= static_cast<uint64_t>(int64_t{-3});
    EXPECT_EQ(MathHelper::LongPower(-3, 70), static_cast<int64_t>(wrapped));
}

// The share of the input range is carried over to the output range: 15 in 10..20 is 0.5, and 30 is
// 2.0 until it is clamped to 1. The last case has a falling output range, 1 to 0, where the
// unclamped result would be -1, so the clamp must accept its ends in either order.
TEST(MathHelperMap, MapsBetweenRangesClampedOrNot) {
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(15.0f, 10.0f, 20.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(30.0f, 10.0f, 20.0f, 0.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(30.0f, 10.0f, 20.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(30.0f, 10.0f, 20.0f, 1.0f, 0.0f), 0.0f);
}

TEST(SmoothingStep, EasesTowardsTheTargetAndRestartsFromNotANumber) {
    // x is twice the time step over the smoothing time, here 0.4, and the fraction approximates (1
    // + x) * e^-x, about 0.938. That is the part of the distance to the target still left, so 10
    // heading for 0 becomes about 9.38.
    const float x = 2.0f * 0.1f / 0.5f;
    const float factor = (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    EXPECT_FLOAT_EQ(Smoothing::Step(10.0f, 0.0f, 0.5f, 0.1f), 10.0f * factor);
    EXPECT_FLOAT_EQ(Smoothing::Step(3.0f, 7.0f, 0.5f, 0.0f), 3.0f) << "no time, no change";
    // A NaN would otherwise survive every later step, since arithmetic on it gives NaN again;
    // jumping to the target ends that.
    EXPECT_FLOAT_EQ(Smoothing::Step(std::nanf(""), 7.0f, 0.5f, 0.1f), 7.0f);
}

// One stroke: the pointer's displacement in pixels, the frames it is held before release, and the
// event expected, empty for none.
struct SwipeCase {
    const char* name;
    platform::Vector2 stroke;
    int frames;
    const char* expected;
};

// Sideways strokes raise the event opposite to their motion, so moving left raises "right", while
// vertical strokes raise the event of the way they go.
TEST(SwipeDetectorStrokes, FastLongStrokesRaiseTheEventOfTheSideTheyComeFrom) {
    // A stroke must pass on length, speed and direction. 200 pixels in 2 frames is about 6000
    // pixels per second, while 100 pixels in 0.1 s is only 1000 and is refused. The diagonal is
    // long and fast enough but lies at 45 degrees, between two directions.
    const SwipeCase cases[] = {
        {"towards the left", {-200.0f, 10.0f}, 2, "right"},
        {"towards the right", {200.0f, 0.0f}, 2, "left"},
        {"upwards", {0.0f, 200.0f}, 2, "up"},
        {"downwards", {10.0f, -200.0f}, 2, "down"},
        {"diagonal, between the cones", {150.0f, 150.0f}, 2, ""},
        {"59 pixels, however fast", {-59.0f, 0.0f}, 1, ""},
        {"100 pixels in 0.1 s, too slow", {-100.0f, 0.0f}, 6, ""},
    };
    testsupport::TestEngine engine;
    auto& swipe = platform::GameObject::Create("Swipe").AddComponent<SwipeDetector>();
    std::string raised;
    swipe.m_onSwipeUp = [&] { raised = "up"; };
    swipe.m_onSwipeDown = [&] { raised = "down"; };
    swipe.m_onSwipeLeft = [&] { raised = "left"; };
    swipe.m_onSwipeRight = [&] { raised = "right"; };
    for (const SwipeCase& c : cases) {
        // The text is shared by all cases, so an event left from the one before could pass for
        // this one's.
        raised.clear();
        const platform::Vector2 from{500.0f, 500.0f};
        platform::Input::SimulatePointerDown(0, from);
        engine.Step(c.frames);
        // The whole displacement arrives with the release, and the frame after it lets the
        // detector see the pointer go up.
        platform::Input::SimulatePointerUp(0, from + c.stroke);
        engine.Step();
        EXPECT_EQ(raised, c.expected) << c.name;
    }
}

TEST(FlickerLightDrift, MovesFromItsIntensityToARandomTargetInTheAccelerateTimeThenPicksTheNext) {
    testsupport::TestEngine engine;
    auto& object = platform::GameObject::Create("Lamp");
    auto& light = object.AddComponent<platform::Light>();
    light.SetIntensity(1.0f);
    auto& flicker = object.AddComponent<FlickerLight>();
    engine.Step();
    EXPECT_NE(flicker.GetTargetIntensity(), 1.0f) << "the first target was 1.0, reached at once";
    const float target = flicker.GetTargetIntensity();
    EXPECT_GE(target, 0.5f);
    EXPECT_LE(target, 2.3f);
    engine.StepSeconds(0.1f);
    EXPECT_GT(std::abs(light.GetIntensity() - 1.0f), 0.0f);
    engine.StepSeconds(0.1f);
    EXPECT_NE(flicker.GetTargetIntensity(), target) << "after 0.15 s it picks the next";
}

TEST(UVOffsetScroll, ScrollsItsOwnMaterialByTheTimeSinceStart) {
    testsupport::TestEngine engine;
    auto& object = platform::GameObject::Create("Water");
    auto shared = std::make_shared<platform::Material>("Water");
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.SetSharedMaterial(shared);
    auto& scroll = object.AddComponent<UVOffset>();
    scroll.scrollY = false;
    engine.StepSeconds(1.0f);
    // The renderer's own material is read here, not the shared one. The offset is half the
    // engine's time, so about 0.5 after one second, and y stays 0 because its scrolling was
    // switched off.
    const platform::Vector2 offset = renderer.GetMaterial()->GetMainTextureOffset();
    EXPECT_NEAR(offset.x, platform::Time::time() * 0.5f, 1e-4f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_EQ(shared->GetMainTextureOffset(), platform::Vector2{}) << "the shared asset stays as it was";
}

TEST(CollisionHelperOverlap, TrueWithoutAColliderOrWhenANearbyColliderPenetrates) {
    testsupport::TestEngine engine;
    auto& target = platform::GameObject::Create("Target");
    // With no collider on the target the answer is true even for an empty list, so a caller must
    // not read true as proof of a real overlap.
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {}, 10.0f));
    target.AddComponent<platform::BoxCollider>().SetSize({2.0f, 2.0f, 2.0f});
    auto& near = platform::GameObject::Create("Near");
    near.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    near.AddComponent<platform::BoxCollider>().SetSize({2.0f, 2.0f, 2.0f});
    auto& apart = platform::GameObject::Create("Apart");
    apart.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    apart.AddComponent<platform::BoxCollider>().SetSize({2.0f, 2.0f, 2.0f});
    // The boxes are 2 wide, so the one centred at 1 overlaps the target by 1 and the one at 5
    // leaves a gap of 3. The overlapping box comes last, so the search has to carry on past
    // objects that do not touch.
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {&target, &apart, &near}, 10.0f));
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {&apart}, 10.0f));
    // The same overlapping box is ignored here because its centre is 1 away, beyond the 0.5 limit.
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {&near}, 0.5f)) << "too far to check";
}

// The first flag includes inactive objects and the second carries the layer down to the children.
// Each call uses a new layer number, so an object that was passed over still shows its earlier
// one.
TEST(TransformExtensionsLayers, SetsTheLayerBeneathSkippingInactiveObjectsUnlessAsked) {
    testsupport::TestEngine engine;
    auto& root = platform::GameObject::Create("Root");
    auto& active = platform::GameObject::Create("Active", &root);
    auto& hidden = platform::GameObject::Create("Hidden", &root);
    hidden.SetActive(false);
    TransformExtensions::SetLayer(root, 5, false, true);
    EXPECT_EQ(root.GetLayer(), 5);
    EXPECT_EQ(active.GetLayer(), 5);
    EXPECT_EQ(hidden.GetLayer(), 0);
    TransformExtensions::SetLayer(root, 6, true, true);
    EXPECT_EQ(hidden.GetLayer(), 6);
    // Without the second flag only the root changes, and its child keeps layer 6 from the call
    // before.
    TransformExtensions::SetLayer(root, 7, true, false);
    EXPECT_EQ(root.GetLayer(), 7);
    EXPECT_EQ(active.GetLayer(), 6);
    TransformExtensions::DestroyAllChildren(root.GetTransform());
    // The children are counted after a frame has run, which gives their destruction time to take
    // effect.
    engine.Step();
    EXPECT_EQ(root.GetTransform().GetChildCount(), 0);
}

}  // namespace
