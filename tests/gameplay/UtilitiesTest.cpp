// The toolkit's utilities: the pool's reuse order, fixed and growing pools
// and their clearing; the self-destroying object; the trigger that runs its
// listeners; scene loading by registered name only; the palette per level;
// and the chunk's end point and clean-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/utilities/Chunk.h"
#include "gameplay/utilities/ExecuteOnTrigger.h"
#include "gameplay/utilities/KillMePlease.h"
#include "gameplay/utilities/Pool.h"
#include "gameplay/utilities/SceneHelper.h"
#include "gameplay/utilities/SimplePaletteManager.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Scene.h"
#include "platform/objects/SceneManager.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBGameplay::Pool;

// What the pool hands out.
class Coin : public platform::Cloneable<Coin> {};

// The engine is a member, so it exists before the constructor body creates the first object. The
// template and the two parents are plain pointers and own nothing.
class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        m_template = &platform::GameObject::Create("Coin").AddComponent<Coin>();
        // The template sits at x = 5 and the idle parent at y = 100, so local and world placement
        // give different results: a copy placed by local values is at (5, 100, 0) in the world.
        m_template->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
        m_idle = &platform::GameObject::Create("Idle");
        m_idle->GetTransform().SetPosition({0.0f, 100.0f, 0.0f});
        m_table = &platform::GameObject::Create("Table");
    }

    // Idle means both things at once: switched off and hanging under the pool's default parent.
    static bool IsIdleUnder(const Coin& coin, const platform::GameObject& parent) {
        return !coin.GetGameObject().activeSelf() && coin.GetTransform().GetParent() == &parent.GetTransform();
    }

    testsupport::TestEngine m_engine;
    Coin* m_template = nullptr;
    platform::GameObject* m_idle = nullptr;
    platform::GameObject* m_table = nullptr;
};

TEST_F(PoolTest, AFixedPoolHandsOutItsElementsOldestFirstAndReusesReturnedOnesInOrder) {
    // The arguments are: may it grow, the template, how many elements to make at once, and the
    // default parent.
    Pool pool(false, *m_template, 2, m_idle);
    ASSERT_EQ(pool.IdleCount(), 2);
    for (int i = 0; i < m_idle->GetTransform().GetChildCount(); ++i) {
        const platform::Transform& child = m_idle->GetTransform().GetChild(i);
        EXPECT_EQ(child.GetGameObject().GetName(), "Coin");
        EXPECT_FALSE(child.GetGameObject().activeSelf());
        // Placed by its local values under the default parent.
        EXPECT_EQ(child.GetLocalPosition(), (platform::Vector3{5.0f, 0.0f, 0.0f}));
    }
    // Must be read before any element is handed out, since taking one with m_table as parent
    // removes it from the idle parent and shifts the child order.
    const Coin* firstCreated = m_idle->GetTransform().GetChild(0).GetGameObject().GetComponent<Coin>();

    Coin* a = pool.GetElement<Coin>(m_table, false);
    // Taken without a parent, so it stays under the idle parent and is merely switched on, as the
    // parent check on b below confirms.
    Coin* b = pool.GetElement<Coin>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, firstCreated);
    EXPECT_NE(a, b);
    // Both elements are out and the pool may not grow, so the caller gets null and has to check
    // for it.
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);
    EXPECT_TRUE(a->GetGameObject().activeSelf());
    EXPECT_EQ(a->GetTransform().GetParent(), &m_table->GetTransform());
    EXPECT_EQ(a->GetTransform().GetLocalPosition(), (platform::Vector3{5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b->GetTransform().GetParent(), &m_idle->GetTransform());

    // Returned in the order b, a and handed out again as b, a: the idle elements form a queue. A
    // stack would give a first.
    pool.ReturnElement(*b);
    pool.ReturnElement(*a);
    EXPECT_TRUE(IsIdleUnder(*a, *m_idle));
    EXPECT_EQ(pool.GetElement<Coin>(), b);
    EXPECT_EQ(pool.GetElement<Coin>(), a);
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);
}

TEST_F(PoolTest, ADynamicPoolMakesAnElementWheneverNoneIsIdle) {
    // Starts with no elements, so each of the three requests below has to create one.
    Pool pool(true, *m_template, 0, m_idle);
    std::vector<Coin*> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(pool.GetElement<Coin>());
    for (Coin* coin : coins) {
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->GetGameObject().GetName(), "Coin");
        EXPECT_TRUE(coin->GetGameObject().activeSelf());
    }
    EXPECT_NE(coins[0], coins[1]);
    EXPECT_NE(coins[1], coins[2]);

    pool.ReturnElement(*coins[1]);
    EXPECT_EQ(pool.GetElement<Coin>(), coins[1]);
    // The coins were taken without a parent and so hang under the idle parent. Three children
    // after four requests means that the returned coin was reused and no fourth one made.
    EXPECT_EQ(m_idle->GetTransform().GetChildCount(), 3);
}

TEST_F(PoolTest, TakesBackAnElementFromAnywhereAndClearsOnlyItsIdleOnes) {
    Pool pool(false, *m_template, 1, m_idle);
    Coin* handedOut = pool.GetElement<Coin>(m_table, true);
    // This coin was not made by the pool. ReturnElement accepts it all the same and from then on
    // counts it as idle.
    Coin& stranger = platform::GameObject::Create("Stranger", m_table).AddComponent<Coin>();
    stranger.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    pool.ReturnElement(stranger);
    EXPECT_TRUE(IsIdleUnder(stranger, *m_idle));
    // Going under the idle parent keeps the world position, so the local one becomes (1, -98, 3)
    // beneath the parent at y = 100.
    EXPECT_EQ(stranger.GetTransform().GetPosition(), (platform::Vector3{1.0f, 2.0f, 3.0f}));

    // The references turn empty once their target is destroyed, so they can be tested afterwards
    // where the plain reference to stranger could not be used.
    platform::Ref<Coin> idle(&stranger);
    platform::Ref<platform::GameObject> idleObject(&stranger.GetGameObject());
    pool.Clear();
    // One step is run before looking, so that the destruction requested by Clear has been carried
    // out.
    m_engine.Step();
    EXPECT_EQ(pool.IdleCount(), 0);
    EXPECT_FALSE(idle);
    // Clear destroys the pooled component but leaves its game object in the scene, so code that
    // wants the object gone as well must destroy it separately.
    EXPECT_TRUE(idleObject);
    ASSERT_NE(handedOut, nullptr);
    EXPECT_TRUE(handedOut->GetGameObject().activeSelf());
    // A fixed pool does not refill after Clear, and the coin still handed out is neither destroyed
    // nor counted as idle.
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);
}

// The flag onAwake chooses whether the countdown begins when the object wakes or when it starts.
struct KillCase {
    const char* name;
    bool onAwake;
    float killTime;
    // Seconds after the object is made active that it is still there, and
    // by when it is gone.
    float aliveAt;
    float goneBy;
};

TEST(KillMePleaseTest, DestroysItsObjectTheSetTimeAfterItWakesOrStarts) {
    const KillCase cases[] = {
        {"on waking, after half a second", true, 0.5f, 0.45f, 0.55f},
        {"on waking, at once", true, 0.0f, 0.0f, 0.02f},
        {"on starting, after a quarter second", false, 0.25f, 0.2f, 0.3f},
    };
    // Steps of a hundredth of a second are fine enough for the windows below, which allow 0.05 s
    // either side of the set time.
    testsupport::TestEngine engine(0.01f);
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GameObject& object = platform::GameObject::Create(c.name);
        // Switched off before the component is added, so that both fields are set by the time it
        // wakes. On an active object the waking would come before the assignments.
        object.SetActive(false);
        auto& kill = object.AddComponent<TBGameplay::KillMePlease>();
        kill.m_onAwake = c.onAwake;
        kill.m_killTime = c.killTime;
        platform::Ref<platform::GameObject> target(&object);
        object.SetActive(true);
        // The "at once" case has no moment at which the object must still exist, so it is only
        // checked after 0.02 s, two steps later.
        if (c.aliveAt > 0.0f) {
            engine.StepSeconds(c.aliveAt);
            EXPECT_TRUE(target);
        }
        // Runs only the remainder of the window: for the half-second case 0.55 - 0.45 = 0.1 s
        // more.
        engine.StepSeconds(c.goneBy - c.aliveAt);
        EXPECT_FALSE(target);
    }
}

TEST(KillMePleaseTest, TheCountdownGoesOnWhileTheObjectIsInactive) {
    testsupport::TestEngine engine(0.01f);
    platform::GameObject& object = platform::GameObject::Create("Spark");
    object.SetActive(false);
    object.AddComponent<TBGameplay::KillMePlease>().m_killTime = 0.1f;
    platform::Ref<platform::GameObject> target(&object);
    object.SetActive(true);
    // Switched off again with no step in between, so the countdown begun by the activation must
    // run out on an inactive object. The 0.2 s below are twice the kill time.
    object.SetActive(false);
    engine.StepSeconds(0.2f);
    EXPECT_FALSE(target);
}

TEST(ExecuteOnTriggerTest, RunsItsListenersWhenABodyEntersItsTriggerVolume) {
    testsupport::TestEngine engine;
    auto& volume = platform::GameObject::Create("Volume").AddComponent<platform::BoxCollider>();
    // Centred on the origin, the volume reaches from -1 to 1 along z, far from the ball's start at
    // z = 10.
    volume.SetSize({2.0f, 2.0f, 2.0f});
    volume.SetTrigger(true);
    auto& execute = volume.GetGameObject().AddComponent<TBGameplay::ExecuteOnTrigger>();
    int runs = 0;
    auto& counter = platform::GameObject::Create("Counter").AddComponent<platform::BoxCollider>();
    // The listener is bound to a component on another object, which it receives as its argument;
    // the test only counts the calls.
    execute.m_events.AddPersistentListener<platform::BoxCollider>(counter, [&runs](platform::BoxCollider&) { ++runs; });

    platform::GameObject& ball = platform::GameObject::Create("Ball");
    ball.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    // Kinematic, so the ball moves solely where the loop puts it and gravity cannot pull it off
    // its path.
    ball.AddComponent<platform::Rigidbody>().SetKinematic(true);
    ball.AddComponent<platform::BoxCollider>();
    engine.Step(3);
    // Steps without an overlap come first, to show that adding the bodies alone does not fire the
    // event.
    EXPECT_EQ(runs, 0);
    // Moves one unit per step through a volume two units deep, so the ball cannot jump over it
    // between steps. It is inside for several steps and then leaves, yet the count must be 1:
    // staying and leaving do not fire.
    for (float z = 10.0f; z >= -10.0f; z -= 1.0f) {
        ball.GetTransform().SetPosition({0.0f, 0.0f, z});
        engine.Step();
    }
    EXPECT_EQ(runs, 1);
}

// The object the "Meadow" scene builds, from its latest load.
platform::Ref<platform::GameObject> s_grass;

// Scenes are registered with a function that builds them. Meadow's function points s_grass at the
// object of the newest load, which lets a test tell a reload from a scene left as it was.
class SceneHelperTest : public ::testing::Test {
protected:
    SceneHelperTest() {
        platform::SceneManager::RegisterScene("Meadow", [](platform::Scene&) {
            s_grass.Reset(&platform::GameObject::Create("Grass"));
        });
        platform::SceneManager::RegisterScene("Cave", [](platform::Scene&) {});
    }

    testsupport::TestEngine m_engine;
    testsupport::LogCapture m_log;
};

TEST_F(SceneHelperTest, OnlyRegisteredScenesLoadByName) {
    using TBGameplay::SceneHelper;
    struct Case {
        const char* name;
        bool valid;
    };
    // Names must match exactly: a different case, a relative path or a file path around a
    // registered name is refused just like an unknown one.
    for (const Case& c : {Case{"Meadow", true}, Case{"Cave", true}, Case{"Nowhere", false}, Case{"", false},
                          Case{"../Meadow", false}, Case{"meadow", false}, Case{"Scenes/Meadow.scene", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneHelper::IsSceneValid(c.name), c.valid);
    }

    const int before = platform::SceneManager::GetSceneCount();
    EXPECT_FALSE(SceneHelper::LoadSceneByName("Nowhere", platform::LoadSceneMode::Additive));
    // Single mode would replace what is loaded, so a refused name must be caught before anything
    // is unloaded; the unchanged count checks this.
    EXPECT_FALSE(SceneHelper::LoadSceneByName("../Meadow", platform::LoadSceneMode::Single));
    EXPECT_EQ(platform::SceneManager::GetSceneCount(), before);

    EXPECT_TRUE(SceneHelper::LoadSceneByName("Meadow", platform::LoadSceneMode::Single));
    EXPECT_TRUE(SceneHelper::LoadSceneByName("Cave", platform::LoadSceneMode::Additive));
    // Single replaces the initial scene with Meadow and Additive puts Cave beside it, making two.
    // The additive load does not take over as the active scene.
    EXPECT_EQ(platform::SceneManager::GetSceneCount(), 2);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().GetName(), "Meadow");
    // Names were looked up, never handed to the loader to fail there.
    EXPECT_FALSE(m_log.Any(platform::LogLevel::Warning));
    EXPECT_FALSE(m_log.Any(platform::LogLevel::Error));
}

TEST_F(SceneHelperTest, ReloadsTheActiveSceneAndUnloadsOnlyLoadedRegisteredOnes) {
    using TBGameplay::SceneHelper;
    // The first scene of the process was never registered: nothing reloads.
    SceneHelper::ReloadScene();
    EXPECT_EQ(platform::SceneManager::GetActiveScene().GetName(), platform::SceneManager::INITIAL_SCENE_NAME);

    ASSERT_TRUE(SceneHelper::LoadSceneByName("Meadow", platform::LoadSceneMode::Single));
    ASSERT_TRUE(SceneHelper::LoadSceneByName("Cave", platform::LoadSceneMode::Additive));
    // A copy of the reference to the old object is needed, because the reload points s_grass at
    // the new one.
    platform::Ref<platform::GameObject> grass = s_grass;
    ASSERT_TRUE(grass);
    SceneHelper::ReloadScene();
    // The old grass is gone and a new one exists, so the scene was really rebuilt. The count of 1
    // shows that the reload also dropped Cave, as a single load does.
    EXPECT_FALSE(grass);
    EXPECT_TRUE(s_grass);
    EXPECT_EQ(platform::SceneManager::GetSceneCount(), 1);

    // Cave is still registered but no longer loaded, and that is enough for UnloadScene to answer
    // false. Only after loading it again does the same call succeed.
    EXPECT_FALSE(SceneHelper::UnloadScene("Cave"));
    EXPECT_FALSE(SceneHelper::UnloadScene("Nowhere"));
    ASSERT_TRUE(SceneHelper::LoadSceneByName("Cave", platform::LoadSceneMode::Additive));
    EXPECT_TRUE(SceneHelper::UnloadScene("Cave"));
    // The scene is looked up after a step, giving the unload time to finish.
    m_engine.Step();
    EXPECT_EQ(platform::SceneManager::GetSceneByName("Cave"), nullptr);
}

TEST(SimplePaletteManagerTest, TheLevelIndexWrapsAroundThePalettes) {
    testsupport::TestEngine engine;
    auto* palettes = TBGameplay::SimplePaletteManager::Instance();
    // With no palettes there is nothing to wrap around, and a remainder by zero would be
    // undefined, so the empty list has to be answered with null first.
    EXPECT_EQ(palettes->GetPaletteForLevel(3), nullptr);
    for (int i = 0; i < 3; ++i) palettes->m_palettes.push_back(std::make_shared<TBGameplay::SimplePaletteScriptable>());
    struct Case {
        int level;
        int palette;
    };
    // With three palettes level 7 gives 7 - 6 = 1. Level -1 must give 2, although the remainder
    // operator in C++ yields -1 there, so the index has to be brought back into range.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{7, 1}, Case{-1, 2}}) {
        // Compares the shared pointers themselves, so an equal but separate palette would not
        // pass.
        EXPECT_EQ(palettes->GetPaletteForLevel(c.level), palettes->m_palettes[static_cast<size_t>(c.palette)])
            << "level " << c.level;
    }
}

TEST(ChunkTest, KeepsItsEndPointAndCleansItsObjectAway) {
    testsupport::TestEngine engine;
    platform::GameObject& object = platform::GameObject::Create("Chunk");
    auto& chunk = object.AddComponent<TBGameplay::Chunk>();
    EXPECT_EQ(chunk.EndPoint(), (platform::Vector3{}));
    chunk.SetEndPoint({0.0f, 0.0f, 40.0f});
    EXPECT_EQ(chunk.EndPoint(), (platform::Vector3{0.0f, 0.0f, 40.0f}));
    platform::Ref<platform::GameObject> target(&object);
    chunk.HandleCleanChunks();
    // The object outlives the call and goes with the next step, so code running later in the same
    // frame can still reach it.
    EXPECT_TRUE(target);
    engine.Step();
    EXPECT_FALSE(target);
}

}  // namespace
