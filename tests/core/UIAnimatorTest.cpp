// The UI animator: requests and their end-of-state callbacks, requests that
// are dropped, states entered by the animator's own transitions, position
// correction, resuming on enable, and a registered state the animator lacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/UIAnimator.h"
#include "platform/render/Animator.h"
#include "platform/objects/GameObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBCore::UI::UIAnimator;
using platform::AnimationClip;
using platform::AnimatorController;
using platform::Vector3;

// Shared by the "Outro" state and the timing test, so that the expected frames follow the clip's
// length.
constexpr float kOutroSeconds = 0.25f;

AnimationClip Clip(const char* name, float length, bool loop, std::vector<platform::PositionKey> keys = {}) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.positionKeys = std::move(keys);
    return clip;
}

// "Intro" runs once into the looping "Idle"; "Outro", "Snap" (no length),
// "Slide" (moves x from 0 to 100) and "Unregistered" are played on request.
std::shared_ptr<const AnimatorController> Controller() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Intro", 0.5f, false).AddTransition("Idle");
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Outro", kOutroSeconds, false);
    controller->AddState("Snap", 0.0f, false);
    controller->AddState("Slide", Clip("Slide", 1.0f, false, {{0.0f, {0, 0, 0}}, {1.0f, {100, 0, 0}}}));
    controller->AddState("Unregistered", 1.0f, false);
    return controller;
}

class UIAnimatorFixture : public ::testing::Test {
protected:
    UIAnimatorFixture() {
        m_animator.SetController(Controller());
        // "NotOnTheAnimator" is registered here but missing from the controller, and
        // "Unregistered" is the reverse. The order matters too, because a later test renames
        // "Outro" by its index, 2.
        for (const char* name : {"Intro", "Idle", "Outro", "Snap", "Slide", "NotOnTheAnimator"}) {
            m_ui.AddState(name);
        }
    }

    std::function<void()> Note(const char* what) {
        return [this, what] { m_calls.emplace_back(what); };
    }
    // Frames until the first callback, or -1 when none comes within a second.
    int FramesUntilCalledBack() {
        for (int frame = 1; frame <= 60; ++frame) {
            m_engine.Step();
            if (!m_calls.empty()) return frame;
        }
        return -1;
    }

    // Members are constructed in the order they are declared: the engine has to come before the
    // object, and the object before the components added to it.
    testsupport::TestEngine m_engine;
    platform::GameObject& m_object = platform::GameObject::Create("Widget");
    platform::Animator& m_animator = m_object.AddComponent<platform::Animator>();
    UIAnimator& m_ui = m_object.AddComponent<UIAnimator>();
    std::vector<std::string> m_calls;
};

TEST_F(UIAnimatorFixture, TheCallbackRunsOnceWhenTheRequestedStateHasPlayedThrough) {
    m_engine.Step();
    m_ui.PlayAnimation("Outro", Note("outro ended"));

    const int frames = FramesUntilCalledBack();
    // One frame for the animator to enter it, one for the UI animator to see
    // it, then the clip's own length.
    EXPECT_GE(frames * m_engine.FrameTime(), kOutroSeconds);
    // At 60 frames a second 0.25 s is about 15 frames, so the callback is due by about frame 18.
    EXPECT_LE(frames, static_cast<int>(kOutroSeconds / m_engine.FrameTime()) + 3);
    EXPECT_EQ(m_ui.GetCurrentAnim(), "Outro");
    // Runs well past the end of the state, where a repeated callback would show up.
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"outro ended"}));
}

// The second request takes the place of the first, whose callback is dropped and not run early.
// The 1.5 s would be enough for either clip to end.
TEST_F(UIAnimatorFixture, OnlyTheLatestOfTwoRequestsIsCalledBack) {
    m_ui.PlayAnimation("Slide", Note("first"));
    m_ui.PlayAnimation("Outro", Note("second"));
    m_engine.StepSeconds(1.5f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"second"}));
}

TEST_F(UIAnimatorFixture, DroppedRequestsNeverCallBack) {
    m_engine.Step();
    // After the first step the animator is already in "Intro", so there is nothing to start.
    m_ui.PlayAnimation("Intro", Note("already playing"), 0.0f, true);
    m_ui.PlayAnimation("Missing", Note("not registered"));
    m_object.SetActive(false);
    m_ui.PlayAnimation("Outro", Note("inactive object"));
    // The object is active again before any frame runs, which shows that the request was dropped
    // and not put off until later. The disabled animator below is tested in the same way.
    m_object.SetActive(true);
    m_animator.SetEnabled(false);
    m_ui.PlayAnimation("Outro", Note("disabled animator"));
    m_animator.SetEnabled(true);

    m_engine.StepSeconds(2.0f);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(UIAnimatorFixture, AStateWithoutLengthEndsOnTheFirstFrameAfterItBecameActive) {
    m_ui.PlayAnimation("Snap", Note("snap ended"));
    // Entered by the animator, then seen as active, then seen as ended.
    EXPECT_EQ(FramesUntilCalledBack(), 3);
}

TEST_F(UIAnimatorFixture, StatesTheAnimatorEntersByItselfBecomeActiveAndCallBackOnlyWhenAsked) {
    m_engine.Step(2);
    EXPECT_EQ(m_ui.GetCurrentAnim(), "Intro");
    // "Intro" lasts 0.5 s, so a second is enough for the animator's own transition to "Idle".
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(m_ui.GetCurrentAnim(), "Idle");
    EXPECT_TRUE(m_calls.empty());

    // This time "Intro" was asked for, so its end calls back even though the animator leaves it by
    // its own transition.
    m_ui.PlayAnimation("Intro", Note("intro left"));
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"intro left"}));
    EXPECT_EQ(m_ui.GetCurrentAnim(), "Idle");
}

TEST_F(UIAnimatorFixture, AStateTheAnimatorDoesNotHaveFinishesInsideTheRequest) {
    testsupport::LogCapture log;
    m_ui.PlayAnimation("NotOnTheAnimator", Note("finished at once"));
    // No frame has run since the request, so the callback must have come from inside
    // PlayAnimation. Callers have to expect that.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"finished at once"}));
    EXPECT_TRUE(log.Contains("NotOnTheAnimator"));

    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_ui.GetCurrentAnim(), "Idle");
}

// The first call ends the request before the clip is over and uses up its callback. Neither the
// second call nor the real end of the clip finds anything left to run.
TEST_F(UIAnimatorFixture, AnAnimationEventEndsThePendingRequestOnce) {
    m_ui.PlayAnimation("Slide", Note("event"));
    m_ui.AnimationFinished();
    m_ui.AnimationFinished();
    m_engine.StepSeconds(2.0f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"event"}));
}

TEST_F(UIAnimatorFixture, WithOverrideFirstPositionTheObjectSlidesFromWhereItStood) {
    m_ui.GetAnimStateFromAnimationName("Slide")->overrideFirstPosition = true;
    m_object.GetTransform().SetLocalPosition({50, 0, 0});
    m_engine.Step();
    m_ui.PlayAnimation("Slide", nullptr);

    m_engine.Step();
    // The clip's first key is at x = 0, so without the override the object would jump there from
    // 50.
    EXPECT_EQ(m_object.GetTransform().GetLocalPosition().x, 50.0f);
    m_engine.StepUntil([this] { return m_animator.GetCurrentAnimatorStateInfo(0).normalizedTime >= 0.5f; });
    const float t = m_animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The clip alone is at 100 * t. The object moves from its start of 50 towards that by the
    // share t, so at t = 0.6 it is at 50 + (60 - 50) * 0.6 = 56, and at t = 1 it meets the clip at
    // 100.
    EXPECT_NEAR(m_object.GetTransform().GetLocalPosition().x, 50.0f + (100.0f * t - 50.0f) * t, 1e-3f);
    m_engine.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(m_object.GetTransform().GetLocalPosition().x, 100.0f);
}

TEST_F(UIAnimatorFixture, WithRelativePositionTheClipMovesTheObjectFromWhereItStood) {
    m_ui.GetAnimStateFromAnimationName("Slide")->isPositionRelative = true;
    m_object.GetTransform().SetLocalPosition({0, 30, 0});
    m_ui.PlayAnimation("Slide", nullptr);
    m_engine.StepSeconds(2.0f);
    // The clip's keys are added to the starting position: x goes from 0 to 100, and y stays at 30
    // although the keys hold 0.
    EXPECT_EQ(m_object.GetTransform().GetLocalPosition(), (Vector3{100, 30, 0}));
}

TEST_F(UIAnimatorFixture, EnablingAgainResumesTheActiveStateWhereItWas) {
    m_ui.PlayAnimation("Slide", Note("slide ended"));
    m_engine.StepSeconds(0.5f);
    const float before = m_animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    m_object.SetActive(false);
    // Deactivating the object disables the animator as well.
    EXPECT_FALSE(m_animator.IsEnabled());
    m_object.SetActive(true);
    m_engine.Step();

    EXPECT_TRUE(m_animator.GetCurrentAnimatorStateInfo(0).IsName("Slide"));
    // A frame has run since the object came back, so the time may have moved on; a restart would
    // put it below the earlier value. The pending callback survives the pause too, as the last
    // check shows.
    EXPECT_GE(m_animator.GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"slide ended"}));
}

TEST_F(UIAnimatorFixture, TheRegisteredListIsKeptFromTheEditorSide) {
    m_ui.AddState("Idle");
    // The constructor registered six names, and adding "Idle" again makes no second entry.
    EXPECT_EQ(m_ui.GetAnimationList().size(), 6u);
    const int hash = m_ui.GetAnimStateFromAnimationName("Outro")->GetAnimNameHash();
    EXPECT_EQ(hash, platform::Animator::StringToHash("Outro"));
    EXPECT_EQ(m_ui.GetAnimStateFromAnimationNameHash(hash)->animationName, "Outro");

    m_ui.ChangeAnimaState(2, "Closing");
    EXPECT_FALSE(m_ui.HasAnimationStateWithName("Outro"));
    // Renaming sets the stored hash to -1, so the hash of "Outro" does not stay behind under the
    // new name.
    EXPECT_EQ(m_ui.GetAnimationList()[2].animationNameHash, -1);
    EXPECT_EQ(m_ui.GetAnimStateFromAnimationName("outro"), nullptr);
}

}  // namespace
