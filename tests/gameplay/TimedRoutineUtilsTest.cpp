// The tween and wait routines, started on a carrier component and stepped by
// the frame loop at 10 frames a second: the values each frame, clamped and
// overshooting curves, durations of 0 and below, rotations, waits under a
// time scale of 0, colours, alphas and the material blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gameplay/tween/TimedRoutineUtils.h"
#include "platform/frame/Time.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::AnimationCurve;
using platform::Color;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
using TBGameplay::TimedRoutineUtils;

// A bare component carries the routines, which run up to their first wait inside Start and then go
// on once per engine step of 0.1 s. Callbacks and targets record what the routines wrote, so the
// tests can check values on known frames as well as the end state. Most tweens here are already
// one frame along when Start returns, which is why the frame counts look one short. Callbacks
// capture locals by reference, so a routine has to end, or stop being stepped, before those locals
// go.
class Carrier : public platform::Component {};

// Rises to 1.5 halfway and comes back to 1 at the end.
AnimationCurve Overshooting() { return AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}}); }

class TimedRoutineUtilsTest : public ::testing::Test {
protected:
    TimedRoutineUtilsTest() {
        m_carrier = &GameObject::Create("Carrier").AddComponent<Carrier>();
        // A frame has passed, so the first step sees a frame's time.
        m_engine.Step();
    }

    // The carrier, not the target, runs the routine, so destroying a target does not by itself
    // stop it.
    void Start(platform::Routine routine) { m_carrier->StartRoutine(std::move(routine)); }

    testsupport::TestEngine m_engine{0.1f};
    Carrier* m_carrier = nullptr;
};

TEST_F(TimedRoutineUtilsTest, AFloatRisesOneFrameAtATimeAndFinishesOnTheFollowingFrame) {
    std::vector<float> values;
    std::vector<float> finished;
    Start(TimedRoutineUtils::LerpFloat(
        0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); }, [&](float v) { finished.push_back(v); },
        std::nullopt, true));
    // Start has already delivered 1, for 0.1 s, so nine more frames bring the values to ten.
    m_engine.Step(9);
    ASSERT_EQ(values.size(), 10u);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], static_cast<float>(i + 1), 1e-4f);
    // Ten additions of 0.1f need not make exactly 1, so exact equality shows that the clamp lands
    // on the end value.
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_TRUE(finished.empty());
    m_engine.Step();
    EXPECT_EQ(finished, std::vector<float>{10.0f});
    EXPECT_EQ(values.size(), 10u);
    // More frames after the end would show a callback that was called again.
    m_engine.Step(3);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(TimedRoutineUtilsTest, ClampCutsAnOvershootingCurveAtTheEndValue) {
    struct ClampCase {
        bool clamp;
        float highest;
    };
    // Halfway the curve gives 1.5, which is 15 on the way from 0 to 10. The clamp holds that at
    // 10, and both cases end at 10 because the curve returns to 1.
    for (const ClampCase& c : {ClampCase{true, 10.0f}, ClampCase{false, 15.0f}}) {
        SCOPED_TRACE(c.clamp);
        std::vector<float> values;
        Start(TimedRoutineUtils::LerpFloat(
            0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); }, nullptr, Overshooting(), c.clamp));
        // The tween lasts 1 s, so twelve frames take it past its end before the vector it writes
        // to goes out of scope.
        m_engine.Step(12);
        EXPECT_NEAR(*std::max_element(values.begin(), values.end()), c.highest, 1e-3f);
        EXPECT_NEAR(values.back(), 10.0f, 1e-3f);
    }
}

TEST_F(TimedRoutineUtilsTest, ADurationOfZeroOrBelowPutsTheTargetAtItsEndAtOnce) {
    struct DurationCase {
        const char* name;
        float duration;
        bool finishedAtStart;  // otherwise on the next frame
    };
    // Both durations put the target in place before Start returns. Zero still waits a frame before
    // it calls back, while a negative one calls back within Start.
    const DurationCase cases[] = {{"zero", 0.0f, false}, {"negative", -1.0f, true}};
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Elapsed time over a duration of 0 is infinite in floating point, so the end position has
        // to hold with the clamp off too.
        for (bool clamp : {true, false}) {
            GameObject& target = GameObject::Create("Target");
            int finished = 0;
            Start(TimedRoutineUtils::MoveTo(target, {0, 0, 0}, {5, 0, 0}, c.duration, std::nullopt,
                                            [&] { ++finished; }, clamp));
            EXPECT_EQ(target.GetTransform().GetPosition(), (Vector3{5, 0, 0}));
            EXPECT_EQ(finished, c.finishedAtStart ? 1 : 0);
            m_engine.Step();
            EXPECT_EQ(finished, 1);
        }
    }
}

TEST_F(TimedRoutineUtilsTest, TransformTweensEndExactlyOnTheirTargets) {
    GameObject& parent = GameObject::Create("Parent");
    // The offset parent separates world from local space: a world position of (1, 2, 3) is (-99,
    // 2, 3) locally, so a mix-up of the two would fail.
    parent.GetTransform().SetPosition({100, 0, 0});
    GameObject& moved = GameObject::Create("Moved", &parent);
    GameObject& local = GameObject::Create("Local", &parent);
    GameObject& scaled = GameObject::Create("Scaled");
    int finished = 0;
    auto count = [&] { ++finished; };
    // 0.35 s is no whole number of frames. The fourth value falls at 0.4 / 0.35 = 1.14, past the
    // end, so landing exactly on the target depends on the clamp.
    Start(TimedRoutineUtils::MoveTo(moved, {0, 0, 0}, {1, 2, 3}, 0.35f, std::nullopt, count, true));
    Start(TimedRoutineUtils::MoveToLocal(local, {0, 0, 0}, {1, 2, 3}, 0.35f, std::nullopt, count, true));
    Start(TimedRoutineUtils::ScaleTo(scaled, {1, 1, 1}, {2, 4, 8}, 0.35f, AnimationCurve::EaseInOut(0, 0, 1, 1),
                                     count, true));
    m_engine.Step(2);
    // Start and two steps make 0.3 s.
    EXPECT_NEAR(local.GetTransform().GetLocalPosition().x, 0.3f / 0.35f, 1e-4f);
    m_engine.Step(3);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(moved.GetTransform().GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(local.GetTransform().GetLocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(scaled.GetTransform().GetLocalScale(), (Vector3{2, 4, 8}));
}

TEST_F(TimedRoutineUtilsTest, ARoutineWhoseTargetIsGoneEndsWithoutCallingBack) {
    GameObject& target = GameObject::Create("Doomed");
    int finished = 0;
    Start(TimedRoutineUtils::MoveTo(target, {0, 0, 0}, {1, 0, 0}, 0.5f, std::nullopt, [&] { ++finished; }, true));
    // The routine has already begun and is waiting, so it has to notice the loss when it resumes.
    platform::Destroy(target);
    // This is twice the duration, time enough for a callback to have come.
    m_engine.Step(10);
    EXPECT_EQ(finished, 0);
}

TEST_F(TimedRoutineUtilsTest, RotateAtSpeedTwoReachesItsGoalAfterHalfASecond) {
    GameObject& target = GameObject::Create("Spinner");
    int finished = 0;
    // The speed is turns to the goal per second, so 2 takes 0.5 s. This routine applies its
    // starting rotation first, hence the identity right after Start.
    Start(TimedRoutineUtils::Rotate(target, {0, 90, 0}, 2.0f, std::nullopt, [&] { ++finished; }));
    EXPECT_EQ(target.GetTransform().GetRotation(), Quaternion::Identity());
    m_engine.Step(2);
    // Two frames at speed 2 give 0.2 * 2 = 0.4 of 90 degrees, which is 36.
    EXPECT_NEAR(target.GetTransform().GetEulerAngles().y, 36.0f, 1e-2f);
    m_engine.Step(2);
    EXPECT_EQ(finished, 0);
    // Progress was 0.8 after four frames; the fifth completes it, and the goal and the callback
    // arrive in that same frame.
    m_engine.Step();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(target.GetTransform().GetRotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(TimedRoutineUtilsTest, RotateOverTimeEndsOnTheLastRotationItApplied) {
    struct TurnCase {
        const char* name;
        float duration;
        int frames;
    };
    // A duration of 0 or less turns to the goal at once.
    const TurnCase cases[] = {{"over 0.4 s", 0.4f, 5}, {"zero", 0.0f, 0}, {"negative", -1.0f, 0}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& target = GameObject::Create("Turner");
        int finished = 0;
        Start(TimedRoutineUtils::RotateOverTime(target, {0, 90, 0}, c.duration, std::nullopt, [&] { ++finished; },
                                                true));
        m_engine.Step(c.frames);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(Quaternion::Angle(target.GetTransform().GetRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 1e-2f);
    }
}

TEST_F(TimedRoutineUtilsTest, DelayRealTimeFinishesWhileTheTimeScaleIsZeroAndDelayDoesNot) {
    int realTime = 0;
    int scaled = 0;
    platform::Time::SetTimeScale(0.0f);
    Start(TimedRoutineUtils::DelayRealTime(0.5f, [&] { ++realTime; }));
    Start(TimedRoutineUtils::Delay(0.5f, [&] { ++scaled; }));
    // Ten frames are 1 s of real time, twice the delay, while the scaled clock stands still.
    m_engine.Step(10);
    EXPECT_EQ(realTime, 1);
    EXPECT_EQ(scaled, 0);
    platform::Time::SetTimeScale(1.0f);
    // The scaled wait begins counting here: 0.5 s is five frames, and a sixth gives room for
    // rounding.
    m_engine.Step(6);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TimedRoutineUtilsTest, ValueTweensHandTheEndValueToTheirFinishedCallbacks) {
    std::vector<Color> colours;
    Color finishedColour;
    Vector3 finishedVector;
    Start(TimedRoutineUtils::LerpColour(
        Color::Black(), Color{1.0f, 0.5f, 0.0f, 0.0f}, 0.2f, [&](Color c) { colours.push_back(c); }, std::nullopt,
        [&](Color c) { finishedColour = c; }, true));
    // The per-frame callback may be null; the finished one still gets the end value.
    Start(TimedRoutineUtils::LerpVector(
        {0, 0, 0}, {3, 2, 1}, 0.2f, nullptr, std::nullopt, [&](Vector3 v) { finishedVector = v; }, true));
    m_engine.Step(3);
    ASSERT_FALSE(colours.empty());
    // The first colour belongs to 0.1 of 0.2 s, so it is halfway: red 0.5, green 0.25, and alpha
    // halfway from black's 1 to 0.
    EXPECT_NEAR(colours.front().r, 0.5f, 1e-4f);
    EXPECT_NEAR(colours.front().g, 0.25f, 1e-4f);
    EXPECT_NEAR(colours.front().a, 0.5f, 1e-4f);
    EXPECT_EQ(finishedColour, (Color{1.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(finishedVector, (Vector3{3, 2, 1}));
}

TEST_F(TimedRoutineUtilsTest, AlphaTweensKeepTheColourTheRoutineWasMadeWith) {
    GameObject& object = GameObject::Create("Faded");
    auto& image = object.AddComponent<platform::Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto shared = std::make_shared<platform::Material>("Shared");
    shared->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    auto& sprite = object.AddComponent<platform::SpriteRenderer>();
    sprite.SetSharedMaterial(shared);
    sprite.SetColor({0.9f, 0.9f, 0.9f, 1.0f});

    Start(TimedRoutineUtils::LerpAlpha(image, 1.0f, 0.0f, 0.3f, std::nullopt, nullptr, true));
    Start(TimedRoutineUtils::LerpAlpha(sprite, 1.0f, 0.25f, 0.3f, std::nullopt, nullptr, true));
    // This comes after the routines were made, so the tween's next write must bring back the
    // earlier red, green and blue.
    image.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    m_engine.Step(5);

    EXPECT_EQ(image.GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.0f}));
    // A sprite renderer's alpha is its own material's, not the sprite colour.
    EXPECT_EQ(sprite.GetMaterial()->GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.25f}));
    EXPECT_EQ(sprite.GetColor(), (Color{0.9f, 0.9f, 0.9f, 1.0f}));
    // The fade works on the renderer's own material; writing to the shared one would change other
    // renderers that use it.
    EXPECT_EQ(shared->GetColor(), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
}

TEST_F(TimedRoutineUtilsTest, ColourTweensWriteTheirTargetsAndLeaveTheLastColour) {
    GameObject& object = GameObject::Create("Coloured");
    auto& image = object.AddComponent<platform::Image>();
    auto& sprite = object.AddComponent<platform::SpriteRenderer>();
    auto& mesh = object.AddComponent<platform::MeshRenderer>();
    mesh.SetSharedMaterial(std::make_shared<platform::Material>("Mesh"));
    auto material = std::make_shared<platform::Material>("Loose");
    int finished = 0;
    auto count = [&] { ++finished; };
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    Start(TimedRoutineUtils::LerpImageColour(image, Color::Black(), red, 0.2f, std::nullopt, count, true));
    Start(TimedRoutineUtils::LerpSpriteColour(sprite, Color::Black(), red, 0.2f, std::nullopt, count, true));
    Start(TimedRoutineUtils::LerpMaterialColour(material, Color::Black(), red, 0.2f, std::nullopt, count, true));
    Start(TimedRoutineUtils::LerpRendererColour(mesh, Color::Black(), red, 0.2f, std::nullopt, count, true));
    // Start has applied the halfway colour, so one more frame reaches full red, before the
    // callbacks have run.
    m_engine.Step();
    EXPECT_NEAR(image.GetColor().r, 1.0f, 1e-4f);
    m_engine.Step(2);
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(image.GetColor(), red);
    EXPECT_EQ(sprite.GetColor(), red);
    EXPECT_EQ(material->GetColor(), red);
    EXPECT_EQ(mesh.GetMaterial()->GetColor(), red);
    // The renderer's own material took the red, and the shared one is still the material set
    // above.
    EXPECT_EQ(mesh.GetSharedMaterial()->GetName(), "Mesh");
}

TEST_F(TimedRoutineUtilsTest, TheMaterialBlendCarriesTheRenderersOwnMaterialToTheEndMaterial) {
    GameObject& object = GameObject::Create("Skin");
    auto& skin = object.AddComponent<platform::SkinnedMeshRenderer>();
    auto start = std::make_shared<platform::Material>("Start");
    start->SetColor(Color::Black());
    skin.SetSharedMaterial(start);
    auto end = std::make_shared<platform::Material>("End");
    end->SetColor(Color::White());
    end->SetMainTexture("Skin_End");

    std::vector<float> reds;
    std::shared_ptr<platform::Material> finished;
    Start(TimedRoutineUtils::LerpSkinnedMeshMaterial(
        skin, end, 0.4f, [&](std::shared_ptr<platform::Material> m) { reds.push_back(m->GetColor().r); },
        std::nullopt, [&](std::shared_ptr<platform::Material> m) { finished = m; }));
    // Start delivers the first blend and the frames bring four more, then the callback.
    m_engine.Step(5);

    // Eased from the colour it had at the start, not from each last blend.
    ASSERT_EQ(reds.size(), 5u);
    EXPECT_NEAR(reds[0], 0.25f, 1e-4f);
    // Blending from the previous result would give 0.25 + 0.75 * 0.5 = 0.625 here instead of 0.5.
    EXPECT_NEAR(reds[1], 0.5f, 1e-4f);
    EXPECT_EQ(reds.back(), 1.0f);
    // The callback receives the end material itself, while the renderer keeps a material of its
    // own that has taken over the end colour and texture. The start material stays black.
    EXPECT_EQ(finished, end);
    EXPECT_EQ(skin.GetMaterial()->GetColor(), Color::White());
    EXPECT_EQ(skin.GetMaterial()->GetMainTexture(), "Skin_End");
    EXPECT_EQ(start->GetColor(), Color::Black());
}

}  // namespace
