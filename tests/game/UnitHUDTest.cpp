/*
 * Checks that the train's fuel gauge sits over its target on the canvas, shows the right fill and
 * warns when fuel runs low. The fixture loads a level, waits for the train and its gauge, then
 * points the gauge at a known car under a fixed camera. Tests drive the game with the start event
 * and a held pointer, step frames, and compare the gauge's rectangle with a projection worked out
 * separately here. The last two tests need no level and build small scenes of their own for the
 * fuel bar and the label that follows a world object.
 */
#include "game/hud/UnitHUD.h"

#include <gtest/gtest.h>

#include "game/hud/FuelBar.h"
#include "game/hud/FuelGauge.h"
#include "game/hud/UIFollowWorldSpaceObject.h"
#include "game/train/TrainCar.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/objects/Transform.h"
#include "tests/game/GameWorld.h"

namespace {

using cameratest::GameWorld;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

// The back-up level with its train, and the camera placed by the test
// (its rig switched off, so it stays where it is put).
class UnitHUDTest : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use train, hud and
    // target without checking them again.
    void SetUp() override {
        ASSERT_TRUE(platform::SceneManager::LoadScene(Content::LevelScenes::BACK_UP_LEVEL, platform::LoadSceneMode::Additive));
        // The train and its gauge are not there as soon as the scene loads, so frames are stepped
        // until both exist, up to the limit given.
        ASSERT_TRUE(world.engine.StepUntil(
            [this] { return world.TrainOf() != nullptr && world.TrainOf()->GetUnitHUD() != nullptr; }, 5));
        train = world.TrainOf();
        ASSERT_NE(train, nullptr);
        ASSERT_NE(train->GetUnitHUD(), nullptr);
        hud = train->GetUnitHUD()->GetComponent<UnitHUD>();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(train->GetCar(1), nullptr);
        target = &train->GetCar(1)->BodyTransform().GetGameObject();
        // Initialised again with a target the fixture knows, so the gauge and ExpectedOnCanvas
        // project the same object.
        hud->Init(target, Train::HUD_NAME, false);
        world.cam->SetEnabled(false);
        PlaceCamera({0.0f, 30.0f, -60.0f}, {0.0f, 0.0f, 60.0f});
    }

    // Only the direction between the two points matters for the rotation, and they must differ for
    // there to be one.
    void PlaceCamera(Vector3 at, Vector3 lookAt) const {
        world.camera->GetTransform().SetPosition(at);
        world.camera->GetTransform().SetRotation(platform::Quaternion::LookRotation(lookAt - at));
    }

    Vector2 Anchored() const { return hud->GetGameObject().GetComponent<platform::RectTransform>()->GetAnchoredPosition(); }

    // Viewport coordinates run from 0 to 1 from a corner, while the anchored position is measured
    // from the canvas centre. On a canvas 1000 wide, a viewport x of 0.75 gives 750 - 500 = 250,
    // and 0.5 gives 0. The target moves with the train, so call this after the last step and not
    // before it.
    Vector2 ExpectedOnCanvas() const {
        const Vector3 v = world.camera->WorldToViewportPoint(target->GetTransform().GetPosition());
        const platform::Rect size = world.canvas->GetRectTransform()->GetRect();
        return {v.x * size.width - size.width / 2.0f, v.y * size.height - size.height / 2.0f};
    }

    float Fill() const { return hud->m_fillCircle->GetFillAmount(); }

    GameWorld world;
    Train* train = nullptr;
    UnitHUD* hud = nullptr;
    platform::GameObject* target = nullptr;
};

TEST_F(UnitHUDTest, InitNamesTheGaugeAndHidesItUntilTheGameStarts) {
    EXPECT_EQ(hud->GetName(), Train::HUD_NAME);
    EXPECT_EQ(hud->m_nameText->GetText(), Train::HUD_NAME);
    EXPECT_FALSE(hud->GetGameObject().activeSelf());
    hud->SetName("Engine");
    EXPECT_EQ(hud->m_nameText->GetText(), "Engine");
}

TEST_F(UnitHUDTest, ParkedOffScreenUntilTheTrainDrivesThenFollowsItsTarget) {
    // Init leaves the gauge hidden, so it is switched on by hand to see where it sits before the
    // game starts.
    hud->GetGameObject().SetActive(true);
    world.engine.Step();
    EXPECT_EQ(Anchored().x, hud->m_offscreenPos.x);
    EXPECT_EQ(Anchored().y, hud->m_offscreenPos.y);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);

    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(hud->GetGameObject().activeSelf());
    // Holding the pointer down drives the train, which burns fuel. That is why the fill must end
    // below 1 after this second.
    platform::Input::SimulatePointerDown(0, {540.0f, 900.0f});
    world.engine.StepSeconds(1.0f);
    const Vector2 expected = ExpectedOnCanvas();
    EXPECT_NEAR(Anchored().x, expected.x, 1e-2f);
    EXPECT_NEAR(Anchored().y, expected.y, 1e-2f);
    EXPECT_NEAR(Fill(), train->GetFuel() / train->GetMaxFuel(), 1e-6f);
    EXPECT_LT(Fill(), 1.0f);
}

TEST_F(UnitHUDTest, ATargetBehindTheCameraParksTheGauge) {
    GameplayEvents::SendGameStartedEvent();
    world.engine.Step();
    // Makes sure the gauge is not already parked, otherwise the check after the camera moves would
    // prove nothing.
    EXPECT_LT(Anchored().x, 1e6f);
    // From z = 300 the camera looks on towards z = 400, with the train left behind it. A point
    // behind a perspective camera can still project to ordinary-looking coordinates, so the gauge
    // has to test for this case itself.
    PlaceCamera({0.0f, 30.0f, 300.0f}, {0.0f, 0.0f, 400.0f});
    world.engine.Step();
    EXPECT_EQ(Anchored().x, hud->m_offscreenPos.x);
    EXPECT_EQ(Anchored().y, hud->m_offscreenPos.y);
}

// A copy of a gauge that has run places its own rectangle: the copy parks
// without a target while the original keeps following the train.
TEST_F(UnitHUDTest, ACopyOfARunningGaugeMovesItsOwnRectangle) {
    GameplayEvents::SendGameStartedEvent();
    platform::Input::SimulatePointerDown(0, {540.0f, 900.0f});
    world.engine.StepSeconds(0.5f);
    // The original must have placed itself before it is copied, as the case of interest is a copy
    // taken from a gauge with running state.
    ASSERT_LT(Anchored().x, 1e6f);
    platform::Transform* parent = hud->GetTransform().GetParent();
    // The copy goes under the same parent, so both anchored positions are measured in the same
    // rectangle.
    GameObject& copyObject =
        platform::Instantiate(hud->GetGameObject(), parent != nullptr ? &parent->GetGameObject() : nullptr);
    auto* copy = copyObject.GetComponent<UnitHUD>();
    ASSERT_NE(copy, nullptr);
    copy->Init(nullptr, "Copy", true);
    world.engine.Step(2);
    const Vector2 parked = copyObject.GetComponent<platform::RectTransform>()->GetAnchoredPosition();
    EXPECT_EQ(parked.x, copy->m_offscreenPos.x);
    EXPECT_EQ(parked.y, copy->m_offscreenPos.y);
    const Vector2 expected = ExpectedOnCanvas();
    EXPECT_NEAR(Anchored().x, expected.x, 1e-2f);
    EXPECT_NEAR(Anchored().y, expected.y, 1e-2f);
}

TEST_F(UnitHUDTest, FuelGaugeWarnsOnceWhenLowAndClearsWhenRefilledOrDry) {
    auto* gauge = hud->GetGameObject().GetComponent<FuelGauge>();
    ASSERT_NE(gauge, nullptr);
    platform::Animator& animator = *gauge->m_animator;
    // Reads the state the animator is really in, as a check separate from the gauge's own
    // IsAnimating flag.
    auto playing = [&animator](const char* state) { return animator.GetCurrentAnimatorStateInfo(0).IsName(state); };
    GameplayEvents::SendGameStartedEvent();
    platform::Input::SimulatePointerDown(0, {540.0f, 900.0f});
    ASSERT_TRUE(world.engine.StepUntil([this] { return train->HasLowFuel(); }));
    // The fuel condition is met first, and these frames let the gauge notice it and the animator
    // change state.
    world.engine.Step(2);
    EXPECT_TRUE(gauge->IsAnimating());
    EXPECT_TRUE(playing(FuelGauge::LOW_FUEL));

    // The pointer is released before the refill so the train does not go on burning the new fuel.
    platform::Input::SimulatePointerUp(0);
    train->SetMaxFuel(train->GetMaxFuel());  // an upgrade fills the tank
    world.engine.Step(2);
    EXPECT_FALSE(gauge->IsAnimating());
    EXPECT_TRUE(playing(FuelGauge::LOW_FUEL_NULL));

    platform::Input::SimulatePointerDown(0, {540.0f, 900.0f});
    ASSERT_TRUE(world.engine.StepUntil([this] { return train->IsOutOfFuel(); }));
    world.engine.Step(2);
    // With a dry tank the two readings part: the flag is still set although the animator is back
    // in its null state. IsAnimating alone therefore does not say that the warning is playing.
    EXPECT_TRUE(gauge->IsAnimating());
    EXPECT_TRUE(playing(FuelGauge::LOW_FUEL_NULL));
}

TEST(FuelBarTest, ShowScalesTheInnerBarAlongXOnly) {
    testsupport::TestEngine engine;
    auto& bar = platform::GameObject::Create("FuelBar");
    auto& inner = platform::GameObject::Create("Inner", &bar);
    // Three different values, so a bar that scaled evenly or touched the wrong axis would be
    // caught.
    inner.GetTransform().SetLocalScale({1.0f, 2.0f, 3.0f});
    auto& fuelBar = bar.AddComponent<FuelBar>();
    fuelBar.m_inner.Reset(&inner);
    fuelBar.Show(0.25f);
    const Vector3 scale = inner.GetTransform().GetLocalScale();
    EXPECT_EQ(scale.x, 0.25f);
    EXPECT_EQ(scale.y, 2.0f);
    EXPECT_EQ(scale.z, 3.0f);
}

TEST(UIFollowWorldSpaceObjectTest, StaysOverItsTargetThroughTheMainCameraWithItsOffset) {
    testsupport::TestEngine engine;
    auto& rig = platform::GameObject::Create("Camera");
    // The component is never handed a camera, so it has to find this one as the main camera.
    rig.SetTag(platform::Camera::MAIN_CAMERA_TAG);
    auto& camera = rig.AddComponent<platform::Camera>();
    auto& canvasObject = platform::GameObject::Create("Canvas");
    canvasObject.AddComponent<platform::RectTransform>();
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    auto& target = platform::GameObject::Create("Target");
    target.GetTransform().SetPosition({0.0f, 0.0f, 50.0f});
    auto& label = platform::GameObject::Create("Label", &canvasObject);
    auto& follow = label.AddComponent<UIFollowWorldSpaceObject>();
    follow.SetCanvas(&canvas);
    follow.SetTarget(&target);
    follow.m_offset = {10.0f, -5.0f};
    engine.Step();
    // The target lies straight ahead of the camera and projects to the canvas centre, which leaves
    // just the offset of 10 and -5.
    EXPECT_NEAR(label.GetTransform().GetLocalPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(label.GetTransform().GetLocalPosition().y, -5.0f, 1e-3f);

    target.GetTransform().SetPosition({5.0f, 3.0f, 50.0f});
    engine.Step();
    const Vector3 v = camera.WorldToViewportPoint(target.GetTransform().GetPosition());
    const platform::Rect size = canvas.GetRectTransform()->GetRect();
    EXPECT_NEAR(label.GetTransform().GetLocalPosition().x, (v.x - 0.5f) * size.width + 10.0f, 1e-2f);
    EXPECT_NEAR(label.GetTransform().GetLocalPosition().y, (v.y - 0.5f) * size.height - 5.0f, 1e-2f);

    follow.m_follow = false;
    // The label was last placed right of centre, for a target at x = 5. Following this move would
    // carry it left of 10, so staying above 10 shows that it stopped.
    target.GetTransform().SetPosition({-20.0f, 0.0f, 50.0f});
    engine.Step();
    EXPECT_GT(label.GetTransform().GetLocalPosition().x, 10.0f) << "stays put while not following";
}

}  // namespace
