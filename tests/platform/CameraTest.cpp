// Camera projection: world points to the viewport and back, the viewport
// rectangle and the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/Screen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A square screen and a 90 degree camera: at depth d the view is 2d wide and high.
struct World {
    testsupport::TestEngine engine;
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();

    World() {
        Screen::SetResolution(1000, 1000);
        camera.SetFieldOfView(90.0f);
    }
};

}  // namespace

TEST(Camera, WorldToViewport) {
    World world;
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 viewport;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"upper right corner", {10, 10, 10}, {1, 1, 10}},
        {"lower left corner", {-5, -5, 5}, {0, 0, 5}},
        {"outside to the right", {20, 0, 10}, {1.5f, 0.5f, 10}},
        {"behind the camera", {0, 0, -3}, {0.5f, 0.5f, -3}},
    };
    for (const Case& c : cases) ExpectNear(world.camera.WorldToViewportPoint(c.world), c.viewport);

    // Turned to look along +x from (100, 0, 0).
    Transform& transform = world.camera.GetTransform();
    transform.SetPosition({100, 0, 0});
    transform.SetRotation(Quaternion::LookRotation(Vector3::Right()));
    ExpectNear(world.camera.WorldToViewportPoint({110, 0, 0}), {0.5f, 0.5f, 10});
    // Its right is world -z.
    ExpectNear(world.camera.WorldToViewportPoint({110, 0, -10}), {1, 0.5f, 10});
    for (const Vector3 v : {Vector3{0.2f, 0.7f, 4}, Vector3{1, 0, 30}}) {
        ExpectNear(world.camera.WorldToViewportPoint(world.camera.ViewportToWorldPoint(v)), v);
    }
}

TEST(Camera, AspectAndViewportRectangle) {
    World world;
    Screen::SetResolution(1000, 2000);  // a portrait phone: half as wide as high
    EXPECT_NEAR(world.camera.GetAspect(), 0.5f, 1e-6f);
    ExpectNear(world.camera.WorldToViewportPoint({5, 10, 10}), {1, 1, 10});

    // Bars above and below: the camera draws the middle half of the screen's height.
    world.camera.SetRect({0.0f, 0.25f, 1.0f, 0.5f});
    const Rect pixels = world.camera.GetPixelRect();
    EXPECT_EQ(pixels, (Rect{0, 500, 1000, 1000}));
    EXPECT_NEAR(world.camera.GetAspect(), 1.0f, 1e-6f);
    ExpectNear(world.camera.WorldToScreenPoint({10, 10, 10}), {1000, 1500, 10});
    ExpectNear(world.camera.ScreenToViewportPoint({500, 1000, 0}), {0.5f, 0.5f, 0});

    testsupport::LogCapture log;
    world.camera.SetFieldOfView(0.0f);
    world.camera.SetFieldOfView(180.0f);
    EXPECT_EQ(world.camera.GetFieldOfView(), 90.0f);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMain) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);  // not tagged
    Camera& other = GameObject::Create("Other").AddComponent<Camera>();
    other.GetGameObject().SetTag(Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::main(), &other);
    world.camera.GetGameObject().SetTag(Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::main(), &world.camera);  // enabled first
    world.camera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &other);
    other.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other.GetGameObject().SetActive(true);
    Destroy(other.GetGameObject());
    world.engine.Step(1);
    EXPECT_EQ(Camera::main(), nullptr);
}
