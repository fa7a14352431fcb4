// Particle effects: playing with children, emission over scaled time.
#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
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
