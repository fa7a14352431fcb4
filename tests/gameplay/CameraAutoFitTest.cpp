// The camera letterbox: the reference shape fills the view, a wider screen
// gets bars left and right, a narrower one bars above and below.
#include <gtest/gtest.h>

#include "gameplay/touch/CameraAutoFit.h"
#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEngine.h"

namespace {

using TBGameplay::CameraAutoFit;

struct FitCase {
    const char* name;
    int width;
    int height;
    bool fullWidth;
    bool fullHeight;
};

TEST(CameraAutoFit, TheViewportKeepsTheReferenceShape) {
    testsupport::TestEngine engine;
    const FitCase cases[] = {
        {"reference", 56097174, 100000000, true, true},
        {"9:16 is wider", 900, 1600, false, true},
        {"9:19.5 is narrower", 900, 1950, true, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Screen::SetResolution(c.width, c.height);
        platform::GameObject& object = platform::GameObject::Create("Camera");
        auto& camera = object.AddComponent<platform::Camera>();
        object.AddComponent<CameraAutoFit>();
        engine.Step();
        const platform::Rect view = camera.GetRect();
        EXPECT_EQ(view.width > 1.0f - 1e-5f, c.fullWidth) << view.width;
        EXPECT_EQ(view.height > 1.0f - 1e-5f, c.fullHeight) << view.height;
        // Centred: the bars on both sides are equal.
        EXPECT_NEAR(view.x * 2.0f + view.width, 1.0f, 1e-5f);
        EXPECT_NEAR(view.y * 2.0f + view.height, 1.0f, 1e-5f);
    }
}

}  // namespace
