/*
 * Puts MonoSingleton through its choices: which component becomes the one instance of a type, when
 * it is initialised and moved beyond the reach of scene loads, and what quitting changes.
 * Components are placed by a scene's builder or by hand, and Instance() is then asked for the
 * winner, or made to create it. The s_inits counters are static and nothing here sets them back,
 * so an expected 1 is the total since the process began. The last case takes RoutineHelper, itself
 * reached through Instance(), and shows that its routines carry on over a load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/behaviours/MonoSingleton.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Scene.h"
#include "platform/objects/SceneManager.h"

namespace {

using TBCore::Utils::MonoSingleton;
using TBCore::Utils::RoutineHelper;

constexpr float kFrame = 1.0f / 60.0f;

struct Counter : MonoSingleton<Counter> {
    static constexpr const char* kTypeName = "Tests.Counter";
    static inline int s_inits = 0;
    void Init() override { ++s_inits; }
};

// A second type lets the quit case show that hearing the quit is remembered per type and not for
// all singletons together.
struct Other : MonoSingleton<Other> {
    static constexpr const char* kTypeName = "Tests.Other";
    static inline int s_inits = 0;
    void Init() override { ++s_inits; }
};

// Has a creation step of its own, in place of the base's.
struct SelfMade : MonoSingleton<SelfMade> {
    static constexpr const char* kTypeName = "Tests.SelfMade";
    static inline int s_inits = 0;
    // The empty body replaces the base's step, so adding the component neither claims the place
    // nor removes a duplicate. Init is then left to Instance().
    void Awake() override {}
    void Init() override { ++s_inits; }
};

// Objects kept across loads sit in a scene with a reserved name, so comparing names answers this
// without loading anything.
bool SurvivesSceneLoads(const platform::GameObject& object) {
    return object.GetScene().GetName() == platform::SceneManager::DONT_DESTROY_ON_LOAD_SCENE_NAME;
}

void RegisterEmptyScene(const std::string& name) {
    platform::SceneManager::RegisterScene(name, [](platform::Scene&) {});
}

TEST(MonoSingleton, FirstOfTwoInOneSceneStaysAndTheSecondRemovesOnlyItsComponent) {
    platform::SceneManager::RegisterScene("Two", [](platform::Scene&) {
        platform::GameObject::Create("first").AddComponent<Counter>();
        platform::GameObject::Create("second").AddComponent<Counter>();
    });
    ASSERT_TRUE(platform::SceneManager::LoadScene("Two"));

    platform::Scene* scene = platform::SceneManager::GetSceneByName("Two");
    ASSERT_NE(scene, nullptr);
    // No frame is stepped between the load and these checks, so the second component must be gone
    // by the end of the load itself.
    std::vector<platform::GameObject*> roots = scene->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u) << "the first object moved to the objects that survive scene loads";
    EXPECT_EQ(roots[0]->GetName(), "second");
    EXPECT_EQ(roots[0]->GetComponent<Counter>(), nullptr);

    Counter* instance = Counter::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetGameObject().GetName(), "first");
    EXPECT_TRUE(SurvivesSceneLoads(instance->GetGameObject()));
    EXPECT_EQ(Counter::s_inits, 1);
}

TEST(MonoSingleton, InstanceMakesOneObjectNamedAfterTheTypeAndKeepsIt) {
    EXPECT_EQ(platform::FindObjectOfType<Counter>(), nullptr);

    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().GetName(), "Tests.Counter");
    EXPECT_TRUE(SurvivesSceneLoads(first->GetGameObject()));
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(Counter::s_inits, 1);

    RegisterEmptyScene("Next");
    ASSERT_TRUE(platform::SceneManager::LoadScene("Next"));
    // A frame after the load lets removals that wait for the frame's end happen before the
    // instance is compared again.
    platform::Engine::Step(kFrame);
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(Counter::s_inits, 1);
}

TEST(MonoSingleton, AfterQuitOnlyTypesWhoseInstanceHeardTheQuitStopMakingInstances) {
    Counter* counter = Counter::Instance();
    ASSERT_NE(counter, nullptr);
    platform::Engine::Quit();

    EXPECT_EQ(Counter::Instance(), counter) << "a live instance is still answered";

    // The instance has to be alive during Quit to hear it, and gone afterwards, so that Instance()
    // must choose between making a new one and answering null.
    platform::DestroyImmediate(*counter);
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_EQ(platform::FindObjectOfType<Counter>(), nullptr) << "nothing is made while quitting";

    // Other had no live instance to hear the quit, so it is still made.
    Other* other = Other::Instance();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Other::s_inits, 1);
}

TEST(MonoSingleton, ATypeMadeAgainAfterDestructionIsKeptButNotInitialisedAgain) {
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    platform::Destroy(first->GetGameObject());
    // Destroy waits for the frame. Without this step the old component could still hold the place
    // when the new one is added.
    platform::Engine::Step(kFrame);

    Counter& again = platform::GameObject::Create("again").AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), &again);
    EXPECT_EQ(Counter::s_inits, 1);
    // Neither Init nor the move out of the scene is repeated for the type, so the new instance
    // would go with its scene.
    EXPECT_FALSE(SurvivesSceneLoads(again.GetGameObject()));
}

TEST(MonoSingleton, ATypeWithItsOwnCreationStepBecomesTheInstanceOnlyThroughInstance) {
    SelfMade& placed = platform::GameObject::Create("placed").AddComponent<SelfMade>();
    EXPECT_EQ(SelfMade::s_inits, 0);
    EXPECT_FALSE(SurvivesSceneLoads(placed.GetGameObject()));

    EXPECT_EQ(SelfMade::Instance(), &placed);
    EXPECT_EQ(SelfMade::s_inits, 1);
    EXPECT_TRUE(SurvivesSceneLoads(placed.GetGameObject()));

    // Without the base's creation step a second copy does not remove itself.
    SelfMade& second = platform::GameObject::Create("second").AddComponent<SelfMade>();
    EXPECT_EQ(SelfMade::Instance(), &placed);
    EXPECT_EQ(second.GetGameObject().GetComponent<SelfMade>(), &second);
    EXPECT_EQ(SelfMade::s_inits, 1);
}

// The wait comes before the count, so nothing is added until a frame has passed. The loop has no
// end of its own and writes through the pointer, so the int must outlive the routine.
platform::Routine CountFrames(int* frames) {
    for (;;) {
        co_await platform::NextFrame{};
        ++*frames;
    }
}

TEST(RoutineHelper, RunsRoutinesAcrossSceneLoadsUntilStopped) {
    static int frames = 0;
    RoutineHelper* carrier = RoutineHelper::Instance();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetGameObject().GetName(), "TBCore.Utils.RoutineHelper");

    const platform::RoutineHandle handle = carrier->Run(CountFrames(&frames));
    ASSERT_TRUE(handle);
    platform::Engine::Step(kFrame);
    RegisterEmptyScene("Next");
    ASSERT_TRUE(platform::SceneManager::LoadScene("Next"));
    platform::Engine::Step(kFrame);
    // One frame before the load and one after it make 2. A routine lost with the old scene would
    // leave 1.
    EXPECT_EQ(frames, 2);

    carrier->Stop(handle);
    platform::Engine::Step(kFrame);
    EXPECT_EQ(frames, 2);
}

}  // namespace
