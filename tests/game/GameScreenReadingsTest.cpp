// The game screen's two debug readings: each frame's texts read the level's
// centripetal acceleration and curvature with two decimals, also when a
// reading moves within its rounding, turns between values the fixed form
// cannot hold, or when something else wrote over the text.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonValue.h"
#include "game/context/GameContext.h"
#include "game/context/GameContextHolder.h"
#include "game/context/LevelPlay.h"
#include "game/ui/GameScreen.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::GameObject;

// A level whose two readings are plain fields, so a test sets them directly before a frame. It is
// a component as well, which lets it live on the root object beside the context.
class SetPlay : public platform::Component, public LevelPlay {
public:
    float TrainCentripetalAcceleration() const override { return acceleration; }
    float TrainCurvature() const override { return curvature; }

    float acceleration = 0.0f;
    float curvature = 0.0f;
};

// The expected text comes from the general formatter, which also covers NaN, infinity and 1e30, so
// the screen's output is held to one form for every value.
std::string TwoDecimals(float value) { return TBCore::Utils::Format::Value(TBCore::Utils::JsonValue(value), "F2"); }

TEST(GameScreenReadings, EachFrameShowsBothReadingsWithTwoDecimals) {
    testsupport::TestEngine engine;
    auto context = std::make_shared<GameContext>();
    auto& root = GameObject::Create("Game");
    GameContextHolder::Hand(root, context);
    auto& play = root.AddComponent<SetPlay>();
    context->Provide(play, play);
    auto& screenObject = GameObject::Create("GameScreen", &root);
    auto& acceleration = GameObject::Create("AccelerationText", &screenObject).AddComponent<platform::Text>();
    auto& curvature = GameObject::Create("CurvatureText", &screenObject).AddComponent<platform::Text>();
    auto& screen = screenObject.AddComponent<GameScreen>();
    screen.m_accelerationText = &acceleration;
    screen.m_curvatureText = &curvature;

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Step {
        float acceleration;
        float curvature;
        const char* what;
    };
    // The order matters, as one screen runs through all the steps and each starts from the text
    // the last one left. 1.234 and 1.2349 both read 1.23, while 1.235 must change the text to
    // 1.24. The NaN and infinity steps swap places so that each text has to move from one to the
    // other.
    const Step steps[] = {
        {1.234f, 0.0f, "a first reading"},
        {1.2349f, -0.0f, "within the rounding; a negative zero"},
        {1.235f, 0.004f, "rounding up"},
        {-0.004f, -0.006f, "a negative value that rounds to zero, one that does not"},
        {nan, infinity, "not numbers"},
        {infinity, nan, "swapped"},
        {1e30f, -1e30f, "too large for the quick form"},
        {2.5f, 0.01f, "back to small values"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Both readings are set before the frame runs, because the screen picks them up during it.
        play.acceleration = step.acceleration;
        play.curvature = step.curvature;
        engine.Step();
        EXPECT_EQ(acceleration.GetText(), "Acc: " + TwoDecimals(step.acceleration));
        EXPECT_EQ(curvature.GetText(), "Curve: " + TwoDecimals(step.curvature));
    }
    // The loop compares against the formatter alone; this literal also pins the label and the
    // digits themselves.
    EXPECT_EQ(acceleration.GetText(), "Acc: 2.50");

    // Another writer's text lasts until the next frame.
    acceleration.SetText("covered");
    // The reading is still 2.5 here, so a screen that wrote only when its reading changed would
    // leave "covered" standing.
    engine.Step();
    EXPECT_EQ(acceleration.GetText(), "Acc: 2.50");
}

}  // namespace
