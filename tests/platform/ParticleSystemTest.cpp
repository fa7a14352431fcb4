// Particle effects: playing with children, emission over scaled time.
#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/ParticleSystem.h"
#include "platform/frame/Time.h"
#include "tests/support/TestEngine.h"

using namespace platform;

TEST(ParticleSystem, PlaysAndStopsWithItsChildren) {
    testsupport::TestEngine engine;
    GameObject& sparks = GameObject::Create("Sparks");
    ParticleSystem& parent = sparks.AddComponent<ParticleSystem>();
    ParticleSystem& child = GameObject::Create("Child", &sparks).AddComponent<ParticleSystem>();
    EXPECT_TRUE(parent.IsPlaying());  // placed effects play when they wake
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
    parent.Play(false);
    EXPECT_TRUE(parent.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
    child.GetGameObject().SetActive(false);
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());  // inactive children are told too
}

TEST(ParticleSystem, EmitsAtItsRateWhilePlaying) {
    testsupport::TestEngine engine(0.1f);
    ParticleSystem& smoke = GameObject::Create("Smoke").AddComponent<ParticleSystem>();
    smoke.SetEmissionRateOverTime(30.0f);
    engine.Step(10);  // one second
    EXPECT_EQ(smoke.GetEmittedCount(), 30);
    smoke.SetEmissionRateOverTime(0.0f);  // coasting: no steam
    engine.Step(10);
    EXPECT_EQ(smoke.GetEmittedCount(), 30);
    smoke.SetEmissionRateOverTime(-5.0f);
    EXPECT_EQ(smoke.GetEmissionRateOverTime(), 0.0f);
    smoke.SetEmissionRateOverTime(10.0f);
    Time::SetTimeScale(0.0f);
    engine.Step(10);
    EXPECT_EQ(smoke.GetEmittedCount(), 30);
    Time::SetTimeScale(1.0f);
    smoke.Stop();
    engine.Step(10);
    EXPECT_EQ(smoke.GetEmittedCount(), 30);
}

namespace {

// Plays or stops an emitter from its own Update, once.
class Switch : public Component {
public:
    ParticleSystem* target = nullptr;
    bool play = true;
    bool armed = false;
    void Update() override {
        if (!armed || target == nullptr) return;
        armed = false;
        if (play) target->Play(false);
        if (!play) target->Stop(false);
    }
};

}  // namespace

// A stopped emitter is left out of the frame; switched during the frame, it
// counts that frame exactly when it runs after the switch.
TEST(ParticleSystem, SwitchedDuringAFrameItCountsThatFrameOnlyWhenItRunsAfterTheSwitch) {
    struct Case {
        const char* name;
        bool emitterFirst;  // created (so updated) before the switch
        bool play;
        long expected;      // after one more frame
    };
    const Case cases[] = {
        {"played by a component before it", false, true, 1},
        {"played by a component after it", true, true, 0},
        {"stopped by a component before it", false, false, 0},
        {"stopped by a component after it", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestEngine engine(0.1f);
        GameObject& object = GameObject::Create("Sparks");
        ParticleSystem* emitter = c.emitterFirst ? &object.AddComponent<ParticleSystem>() : nullptr;
        // A few around it, so the frame's place in its list matters.
        GameObject::Create("Before").AddComponent<ParticleSystem>().Stop(false);
        Switch& flip = object.AddComponent<Switch>();
        GameObject::Create("After").AddComponent<ParticleSystem>().Stop(false);
        if (emitter == nullptr) emitter = &object.AddComponent<ParticleSystem>();
        emitter->SetEmissionRateOverTime(10.0f);
        if (c.play) emitter->Stop(false);
        engine.Step(2);
        const long before = emitter->GetEmittedCount();
        EXPECT_EQ(before, c.play ? 0 : 2);
        flip.target = emitter;
        flip.play = c.play;
        flip.armed = true;
        engine.Step(1);
        EXPECT_EQ(emitter->GetEmittedCount() - before, c.expected);
        // From the next frame on it simply follows its state.
        engine.Step(1);
        EXPECT_EQ(emitter->GetEmittedCount() - before, c.expected + (c.play ? 1 : 0));
    }
}

TEST(ParticleSystem, EmittersComingAndGoingBetweenFramesKeepCounting) {
    testsupport::TestEngine engine(0.1f);
    ParticleSystem& steady = GameObject::Create("Steady").AddComponent<ParticleSystem>();
    steady.SetEmissionRateOverTime(10.0f);
    for (int round = 0; round < 3; ++round) {
        GameObject& gone = GameObject::Create("Gone");
        gone.AddComponent<ParticleSystem>();
        engine.Step(1);
        Destroy(gone);
        engine.Step(1);  // freed at the end of this frame
        ParticleSystem& fresh = GameObject::Create("Fresh").AddComponent<ParticleSystem>();
        fresh.SetEmissionRateOverTime(10.0f);
        fresh.Stop(false);
        fresh.Play(false);
        engine.Step(1);
        EXPECT_EQ(fresh.GetEmittedCount(), 1);
    }
    EXPECT_EQ(steady.GetEmittedCount(), 9);
}
