// The animator: states and their normalised time, requests that take effect
// on the next advance, transitions, cross-fades, clip events, posed
// positions, parameters, speed and the per-frame step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Drives an Animator through small controllers built in code and checks the state, time, events
// and position it reports. A test adds states to a controller, hands it to Build and then advances
// time, either directly with Update or through engine frames. Calls such as Play and SetTrigger
// only leave a request, which the next advance carries out, so expectations on the new state come
// after an Update. Times are normalised: 1.0 is one full play of the clip.
AnimationClip Clip(const char* name, float length, bool loop) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    return clip;
}

// Holds the engine, one game object and the controller in use. Members are created in the order
// they are declared, so the engine is there before the object is made; keep that order.
class AnimatorFixture : public ::testing::Test {
protected:
    // Adds a new Animator to the shared object. The first state added to the controller is current
    // as soon as this returns, before any Update, and the tests count on that. A test that calls
    // it more than once has to destroy the earlier Animator itself.
    Animator& Build(std::shared_ptr<AnimatorController> controller) {
        m_controller = std::move(controller);
        auto& animator = m_object.AddComponent<Animator>();
        animator.SetController(m_controller);
        return animator;
    }
    // Matches the state's short name; the full form with the layer in front, such as "Base
    // Layer.Outro", is accepted by IsName too.
    bool IsIn(const Animator& animator, const char* state, int layer = 0) const {
        return animator.GetCurrentAnimatorStateInfo(layer).IsName(state);
    }

    testsupport::TestEngine m_engine;
    GameObject& m_object = GameObject::Create("Animated");
    std::shared_ptr<AnimatorController> m_controller;
};

TEST_F(AnimatorFixture, PlayTakesEffectOnTheNextAdvanceAndTimeCountsPlaysOfTheClip) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Outro", 0.5f, false);
    Animator& animator = Build(controller);

    // The explicit time 0 starts the state from its beginning. The state asked about right after
    // the call is still Idle, because nothing has advanced yet.
    animator.Play("Outro", 0, 0.0f);
    EXPECT_TRUE(IsIn(animator, "Idle"));
    animator.Update(0.25f);
    EXPECT_TRUE(IsIn(animator, "Outro"));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Outro"));
    // The whole 0.25 s goes to the new state: 0.25 / 0.5 = 0.5 of its clip. After another 0.5 s it
    // is 0.75 / 0.5 = 1.5.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).length, 0.5f);
    animator.Update(0.5f);
    // A one-shot clip that has ended keeps counting.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).loop);
}

// Without a time, asking for the state that is already playing changes nothing: Idle goes on from
// 0.4 to 0.5. Asking for another state starts it at 0, so Spin stands at 0.1 after 0.1 s.
TEST_F(AnimatorFixture, PlayWithoutATimeKeepsAStateThatIsPlayingAndRestartsAnother) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Spin", 1.0f, true);
    Animator& animator = Build(controller);
    animator.Update(0.4f);

    animator.Play("Idle");
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    animator.Play("Spin");
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
}

TEST_F(AnimatorFixture, ExitTimeAndTriggerTransitionsMoveBetweenStates) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Close", AnimatorControllerParameterType::Trigger);
    // Left at its default settings, this transition waits for the end of the clip. The target is
    // given by name, so Idle may be added afterwards.
    controller->AddState("Intro", 0.5f, false).AddTransition("Idle");
    AnimatorStateTransition& leave = controller->AddState("Idle", 1.0f, true).AddTransition("Outro");
    // Without an exit time the condition alone decides, so Idle can be left in the middle of its
    // clip.
    leave.hasExitTime = false;
    leave.conditions.push_back({AnimatorConditionMode::If, "Close"});
    controller->AddState("Outro", 0.5f, false);
    Animator& animator = Build(controller);

    animator.Update(0.4f);
    EXPECT_TRUE(IsIn(animator, "Intro"));
    // Brings the total to 0.6 s, past the 0.5 s of Intro.
    animator.Update(0.2f);
    EXPECT_TRUE(IsIn(animator, "Idle"));
    // Three full loops without the trigger show that time alone does not move Idle on.
    animator.Update(3.0f);
    EXPECT_TRUE(IsIn(animator, "Idle"));
    animator.SetTrigger("Close");
    animator.Update(0.1f);
    EXPECT_TRUE(IsIn(animator, "Outro"));
    // The transition used the trigger up.
    animator.Play("Idle");
    // A trigger that was still set would send Idle straight back to Outro in this advance.
    animator.Update(0.1f);
    EXPECT_TRUE(IsIn(animator, "Idle"));
}

// While a blend runs, the old state stays the current one and the new one is reported as next.
// They change over when the blend has run its 0.2 s.
TEST_F(AnimatorFixture, ACrossFadeReportsTheOldStateUntilTheBlendEnds) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Outro", 0.5f, false);
    Animator& animator = Build(controller);

    animator.CrossFade("Outro", 0.2f);
    animator.Update(0.1f);
    EXPECT_TRUE(IsIn(animator, "Idle"));
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Outro"));
    animator.Update(0.1f);
    EXPECT_TRUE(IsIn(animator, "Outro"));
    EXPECT_FALSE(animator.IsInTransition(0));
    // The new state played during the blend.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
}

// Events fire when playback passes their time, and one at time 0 fires when the state is entered.
// The updates reach 0.25, 0.5, 0.75 and 1.75 s. The first fires the start, the second the middle,
// the third nothing, and the last passes 1.0 and 1.5 and so fires both again.
TEST_F(AnimatorFixture, EventsFireEachTimePlaybackPassesThemAndAtTheEntryTime) {
    std::vector<std::string> fired;
    AnimationClip clip = Clip("Pulse", 1.0f, true);
    clip.events.push_back({0.0f, [&fired](GameObject& object) { fired.push_back(object.GetName() + " start"); }});
    clip.events.push_back({0.5f, [&fired](GameObject&) { fired.push_back("middle"); }});
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Pulse", clip);
    Animator& animator = Build(controller);

    animator.Update(0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"Animated start"}));
    animator.Update(0.25f);
    animator.Update(0.25f);
    // Across the loop in one step: the start of the second play, then its middle.
    animator.Update(1.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"Animated start", "middle", "Animated start", "middle"}));
}

// One update of 0.5 s passes both events, at 0.1 and 0.2 s. The first swaps the controller while
// the events are being worked through, so the rest of the old list has to be dropped and the new
// controller's state left in place.
TEST_F(AnimatorFixture, AnEventThatReplacesTheControllerEndsTheUpdateSafely) {
    AnimationClip clip = Clip("Swap", 1.0f, false);
    // Captured by value in the event, so the closure shares ownership of the replacement.
    auto replacement = std::make_shared<AnimatorController>();
    replacement->AddState("Other", 1.0f, false);
    clip.events.push_back({0.1f, [replacement](GameObject& object) {
                               object.GetComponent<Animator>()->SetController(replacement);
                           }});
    clip.events.push_back({0.2f, [](GameObject&) { FAIL() << "an event of the old controller ran"; }});
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Swap", clip);
    Animator& animator = Build(controller);

    animator.Update(0.5f);
    EXPECT_TRUE(IsIn(animator, "Other"));
}

TEST_F(AnimatorFixture, KeyedClipsPoseTheLocalPositionAndUnkeyedOnesLeaveIt) {
    AnimationClip slide = Clip("Slide", 1.0f, false);
    // The position moves evenly between the keys: a quarter of the way from 0 to 100 is 25. The
    // clip does not loop, so going past its end holds the last key at 100.
    slide.positionKeys = {{0.0f, {0, 0, 0}}, {1.0f, {100, 0, 0}}};
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Rest", 1.0f, true);
    controller->AddState("Slide", slide);
    Animator& animator = Build(controller);
    // A position no clip would produce, so that any write by the state without keys would show.
    m_object.GetTransform().SetLocalPosition({5, 5, 5});

    animator.Update(0.5f);
    EXPECT_EQ(m_object.GetTransform().GetLocalPosition(), (Vector3{5, 5, 5}));
    animator.Play("Slide", 0, 0.0f);
    animator.Update(0.25f);
    EXPECT_EQ(m_object.GetTransform().GetLocalPosition(), (Vector3{25, 0, 0}));
    animator.Update(2.0f);
    EXPECT_EQ(m_object.GetTransform().GetLocalPosition(), (Vector3{100, 0, 0}));
}

// Speed multiplies the frame time: 0.25 s at speed 2 is 0.5 of a 1 s clip. A disabled animator is
// not advanced by frames and keeps its place. Enabling it again goes back to the start state at
// time 0 and returns the parameters to their defaults, so Level drops from 7 to 3.
TEST_F(AnimatorFixture, TheFrameStepsEnabledAnimatorsBySpeedAndEnablingAgainStartsOver) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Level", AnimatorControllerParameterType::Int).defaultInt = 3;
    controller->AddState("Idle", 1.0f, true);
    Animator& animator = Build(controller);
    animator.SetSpeed(2.0f);

    m_engine.StepSeconds(0.25f);
    // Compared with a tolerance because the time is added up over many frames.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    animator.SetEnabled(false);
    m_engine.StepSeconds(0.25f);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);

    animator.SetInteger("Level", 7);
    animator.SetEnabled(true);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_EQ(animator.GetInteger("Level"), 3);
}

// A frame steps the animators enabled when its step began: one an event
// enables waits for the next frame, one it disables or destroys is skipped.
TEST_F(AnimatorFixture, AnEventThatChangesWhichAnimatorsAreEnabledLeavesTheStepSound) {
    struct Case {
        const char* name;
        // Run from inside the first animator's step, while the frame is still working through the
        // others.
        std::function<void(Animator& later, Animator& off)> event;
        bool laterPlays;
        bool offPlays;
    };
    const Case cases[] = {
        {"nothing", [](Animator&, Animator&) {}, true, false},
        {"a later one is disabled", [](Animator& later, Animator&) { later.SetEnabled(false); }, false, false},
        {"a later one is destroyed at once", [](Animator& later, Animator&) { DestroyImmediate(later); }, false,
         false},
        {"another one is enabled", [](Animator&, Animator& off) { off.SetEnabled(true); }, true, false},
        {"one is enabled and a later one destroyed",
         [](Animator& later, Animator& off) {
             off.SetEnabled(true);
             DestroyImmediate(later);
         },
         false, false},
    };
    // Has no events, so the two animators that share it change nothing themselves.
    auto plain = std::make_shared<AnimatorController>();
    plain->AddState("Idle", 1.0f, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip has to exist before the animators do, so these are filled in later. The event
        // captures them by reference and reads them when it fires; both must be set before the
        // step.
        Animator* laterAnimator = nullptr;
        Animator* offAnimator = nullptr;
        AnimationClip clip = Clip("Cue", 1.0f, true);
        // At the clip's start: it fires in the first frame.
        clip.events.push_back({0.0f, [&](GameObject&) { c.event(*laterAnimator, *offAnimator); }});
        auto cued = std::make_shared<AnimatorController>();
        cued->AddState("Cue", clip);
        // Made before the others and so stepped first, which is what makes the next animator a
        // later one.
        Animator& first = Build(cued);
        Animator& later = GameObject::Create("Later").AddComponent<Animator>();
        later.SetController(plain);
        Animator& off = GameObject::Create("Off").AddComponent<Animator>();
        off.SetController(plain);
        // Disabled before the step, so it is not among the animators this frame advances, even if
        // the event enables it.
        off.SetEnabled(false);
        laterAnimator = &later;
        offAnimator = &off;
        // Tells whether the animator still exists. The plain reference must not be used once the
        // event has destroyed it.
        const Ref<Animator> laterRef(later);

        m_engine.Step(1);
        EXPECT_GT(first.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
        // The Ref is tested first, so a destroyed animator counts as not having played and is not
        // read.
        EXPECT_EQ(laterRef && laterRef->GetCurrentAnimatorStateInfo(0).normalizedTime > 0.0f, c.laterPlays);
        EXPECT_EQ(off.GetCurrentAnimatorStateInfo(0).normalizedTime > 0.0f, c.offPlays);
        // Clears the animators away so that the next case steps only its own. The later one may
        // already be gone, hence the check.
        DestroyImmediate(first);
        if (laterRef) DestroyImmediate(*laterRef);
        DestroyImmediate(off);
    }
}

TEST_F(AnimatorFixture, UnknownStatesLayersAndParametersAreLoggedAndIgnored) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Open", AnimatorControllerParameterType::Bool);
    controller->AddState("Idle", 1.0f, true);
    Animator& animator = Build(controller);
    // Starts after the controller is set up, so the count below covers only the calls made from
    // here on.
    testsupport::LogCapture log;

    animator.Play("Missing");
    animator.Play("Idle", 4);
    // Open exists but is a Bool, so writing a float to it is refused and its value stays false.
    animator.SetFloat("Open", 1.0f);
    animator.SetBool("Absent", true);
    animator.Update(0.1f);

    EXPECT_TRUE(IsIn(animator, "Idle"));
    EXPECT_FALSE(animator.GetBool("Open"));
    EXPECT_FALSE(animator.HasState(-1, Animator::StringToHash("Missing")));
    EXPECT_TRUE(animator.HasState(0, Animator::StringToHash("Idle")));
    // One line for each of the four bad requests above: the missing state, the missing layer, the
    // wrong type and the unknown parameter. The HasState questions add none, even for layer -1.
    EXPECT_EQ(log.Lines().size(), 4u);
    // A layer that does not exist gives an empty answer with hash 0.
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(7).shortNameHash, 0);
}

TEST_F(AnimatorFixture, LayersPlayTheirOwnStatesAndAnyLayerMeansTheFirstThatHasTheState) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", 1.0f, true);
    // The last argument puts the state on layer 1; without it the state goes to layer 0.
    controller->AddState("Blink", 0.5f, false, 1);
    controller->AddState("Open", 0.5f, false, 1);
    Animator& animator = Build(controller);
    ASSERT_EQ(animator.GetLayerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Base Layer"), 0);

    // No layer is named, so the layers are searched in order and layer 1 is the first with this
    // state. Layer 0 plays on undisturbed.
    animator.Play("Open");
    animator.Update(0.25f);
    EXPECT_TRUE(IsIn(animator, "Idle", 0));
    EXPECT_TRUE(IsIn(animator, "Open", 1));
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // Each layer measures against its own clip: 0.25 s is a quarter of Idle and half of Open.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);
}

// A clip of length 0 gives nothing to divide the time by. It counts as not played until the first
// advance and as ended, at 1.0, from then on.
TEST_F(AnimatorFixture, AZeroLengthStateHasEndedOnceItHasBeenPlayed) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Snap", 0.0f, false);
    Animator& animator = Build(controller);

    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // Even an advance of 0 s counts as having played it.
    animator.Update(0.0f);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    ASSERT_EQ(animator.GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorClipInfo(0).front().clipLength, 0.0f);
}

}  // namespace
