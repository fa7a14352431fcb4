// Scene loads and unloads: single and additive, deferred inside a frame,
// objects kept across loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Component callbacks append here and the tests read it back. The static outlives any one test's
// engine, so recorded calls stay in the list until something takes them.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// Moves the recorded calls out and leaves an empty list, so the next comparison covers just what
// happened after this take.
std::vector<std::string> TakeCalls() { return std::exchange(Calls(), {}); }
using Strings = std::vector<std::string>;

// Knows, in Awake, the value its builder set after adding it.
class Configured : public Component {
public:
    // The setting goes into the record to show when Awake ran: "set" means after the builder's
    // assignment, "unset" means already during AddComponent.
    void Awake() override { Calls().push_back("Awake " + GetName() + " " + setting); }
    void OnDestroy() override { Calls().push_back("OnDestroy " + GetName()); }
    std::string setting = "unset";
};

void RegisterScenes() {
    for (const char* name : {"Menu", "Game", "Level1"}) {
        // The builder runs later, when the scene is loaded, so it copies the pointer instead of
        // referring to the loop variable. The string literals live as long as the program.
        SceneManager::RegisterScene(name, [name](Scene&) {
            GameObject& root = GameObject::Create(std::string(name) + "Root");
            // The value is assigned after AddComponent has returned, so Awake has to wait for the
            // builder to finish or it would record "unset".
            root.AddComponent<Configured>().setting = "set";
        });
    }
}

std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (Scene* scene : SceneManager::GetLoadedScenes()) names.push_back(scene->GetName());
    return names;
}

}  // namespace

TEST(SceneManager, LoadOutsideAFrameCompletesAtOnceAndWakesAfterTheBuilder) {
    testsupport::TestEngine engine;
    RegisterScenes();
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), SceneManager::INITIAL_SCENE_NAME);
    ASSERT_TRUE(SceneManager::LoadScene("Menu"));
    EXPECT_EQ(TakeCalls(), (Strings{"Awake MenuRoot set"}));
    // A single load takes the initial scene's place rather than joining it.
    EXPECT_EQ(LoadedNames(), (Strings{"Menu"}));
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Menu");
    ASSERT_EQ(SceneManager::GetActiveScene().GetRootCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects()[0]->GetName(), "MenuRoot");
}

TEST(SceneManager, UnknownNamesAreRefusedAndNeverLoaded) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    RegisterScenes();
    // Two of these are near misses: "menu" differs from the registered "Menu" in case alone, and
    // "../Menu" would match only if names were treated as paths.
    for (const char* name : {"Missing", "", "../Menu", "menu"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SceneManager::LoadScene(name));
        EXPECT_FALSE(SceneManager::UnloadScene(name));
    }
    EXPECT_TRUE(log.Contains("no scene is registered as 'Missing'"));
    EXPECT_EQ(LoadedNames(), (Strings{SceneManager::INITIAL_SCENE_NAME}));
}

TEST(SceneManager, SingleLoadInsideAFrameCompletesAtItsEndAndKeepsDontDestroyOnLoadObjects) {
    testsupport::TestEngine engine;
    RegisterScenes();
    SceneManager::LoadScene("Menu");
    GameObject& kept = GameObject::Create("Kept");
    GameObject& keptChild = GameObject::Create("KeptChild", &kept);
    kept.AddComponent<Configured>();
    DontDestroyOnLoad(keptChild);  // takes the whole root with it
    // Taken while Menu's root still exists; the reference must test false once the load has
    // destroyed that object.
    const Ref<GameObject> menuRoot(SceneManager::GetActiveScene().GetRootGameObjects()[0]);
    TakeCalls();

    bool stillMenuAtEndOfFrame = false;
    // Samples the active scene in the EndOfFrame phase. It must still be Menu there, which puts
    // the switch after this hook and not in the middle of the frame.
    const int hook = Engine::AddPhaseHook(Phase::EndOfFrame, [&] {
        stillMenuAtEndOfFrame = SceneManager::GetActiveScene().GetName() == "Menu";
    });
    int loadedEvents = 0;
    SceneManager::AddSceneLoadedHandler([&](Scene& scene, LoadSceneMode mode) {
        // The condition counts as 0 or 1, so another scene name or mode adds nothing and a total
        // of 1 means exactly one matching load.
        loadedEvents += scene.GetName() == "Game" && mode == LoadSceneMode::Single;
    });
    struct Loader : Component {
        void Update() override {
            // Update runs inside the frame, so the load asked for here waits for the frame's end.
            // The flag keeps a later Update from asking again.
            if (!asked) SceneManager::LoadScene("Game");
            asked = true;
        }
        bool asked = false;
    };
    GameObject::Create("Loader").AddComponent<Loader>();
    engine.Step();
    Engine::RemovePhaseHook(hook);

    EXPECT_TRUE(stillMenuAtEndOfFrame);
    EXPECT_EQ(loadedEvents, 1);
    // The order matters: the old scene's object is destroyed before the new scene's object wakes.
    // "OnDestroy Kept" is absent because that object had already left Menu.
    EXPECT_EQ(TakeCalls(), (Strings{"OnDestroy MenuRoot", "Awake GameRoot set"}));
    EXPECT_FALSE(menuRoot);
    EXPECT_EQ(LoadedNames(), (Strings{"Game"}));
    EXPECT_EQ(&kept.GetScene(), &SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(&keptChild.GetScene(), &SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_FALSE(kept.IsDestroyPending());
    // The two are on Kept and GameRoot, so the search also covers the kept objects' scene,
    // although LoadedNames does not list it.
    EXPECT_EQ(FindObjectsOfType<Configured>().size(), 2u);
}

TEST(SceneManager, AdditiveLoadsAndUnloadsKeepTheActiveScene) {
    testsupport::TestEngine engine;
    RegisterScenes();
    SceneManager::LoadScene("Game");
    std::vector<std::string> unloaded;
    SceneManager::AddSceneUnloadedHandler([&](Scene& scene) { unloaded.push_back(scene.GetName()); });

    ASSERT_TRUE(SceneManager::LoadScene("Level1", LoadSceneMode::Additive));
    EXPECT_EQ(LoadedNames(), (Strings{"Game", "Level1"}));
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Game");
    Scene* level = SceneManager::GetSceneByName("Level1");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsLoaded());
    EXPECT_EQ(level->GetRootGameObjects()[0]->GetName(), "Level1Root");
    TakeCalls();

    ASSERT_TRUE(SceneManager::UnloadScene("Level1"));
    EXPECT_EQ(TakeCalls(), (Strings{"OnDestroy Level1Root"}));
    EXPECT_EQ(unloaded, (Strings{"Level1"}));
    EXPECT_EQ(LoadedNames(), (Strings{"Game"}));
    // Once unloaded, the name finds nothing, and the pointer in level must no longer be used.
    EXPECT_EQ(SceneManager::GetSceneByName("Level1"), nullptr);

    // The last loaded scene stays.
    testsupport::LogCapture log;
    EXPECT_FALSE(SceneManager::UnloadScene("Game"));
    EXPECT_EQ(LoadedNames(), (Strings{"Game"}));
}

TEST(SceneManager, UnloadingTheActiveSceneMakesAnotherActiveAndSetActiveSceneChecksItIsLoaded) {
    testsupport::TestEngine engine;
    RegisterScenes();
    SceneManager::LoadScene("Game");
    SceneManager::LoadScene("Level1", LoadSceneMode::Additive);
    Scene& level = *SceneManager::GetSceneByName("Level1");
    ASSERT_TRUE(SceneManager::SetActiveScene(level));
    // New objects go into the active scene, so this one lands in Level1 although Game was loaded
    // first.
    EXPECT_EQ(GameObject::Create("InLevel").GetScene().GetName(), "Level1");
    EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::GetDontDestroyOnLoadScene()));

    SceneManager::UnloadScene("Level1");
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Game");
}

TEST(SceneManager, UnloadInsideAFrameIsDeferredToItsEnd) {
    testsupport::TestEngine engine;
    RegisterScenes();
    SceneManager::LoadScene("Game");
    SceneManager::LoadScene("Level1", LoadSceneMode::Additive);
    TakeCalls();
    int updatesSeen = 0;
    struct Unloader : Component {
        void Update() override {
            // The request leaves the scene in place for now: the lookup right after it still finds
            // Level1 and adds 1 to the counter.
            SceneManager::UnloadScene("Level1");
            *seen += SceneManager::GetSceneByName("Level1") != nullptr;
        }
        int* seen = nullptr;
    };
    // The additive load left Game active, so the Unloader is created there and is not part of the
    // scene it unloads. Its counter pointer is set before the step runs Update.
    GameObject::Create("Unloader").AddComponent<Unloader>().seen = &updatesSeen;
    engine.Step();
    EXPECT_EQ(updatesSeen, 1);
    EXPECT_EQ(TakeCalls(), (Strings{"OnDestroy Level1Root"}));
    EXPECT_EQ(LoadedNames(), (Strings{"Game"}));
}

TEST(SceneManager, FindObjectOfTypeSkipsInactiveObjectsAndAnswersTheFirstCreated) {
    testsupport::TestEngine engine;
    struct Marker : Component {};
    struct Special : Marker {};
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Special>();
    hidden.SetActive(false);
    // Hidden carries a Special, which is also a Marker, but its object is inactive, so the search
    // answers null.
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    auto& first = GameObject::Create("First").AddComponent<Marker>();
    auto& second = GameObject::Create("Second").AddComponent<Special>();
    EXPECT_EQ(FindObjectOfType<Marker>(), &first);
    EXPECT_EQ(FindObjectOfType<Special>(), &second);
    hidden.SetActive(true);
    // Switched on again, Hidden comes first: the results follow the order of creation, not of
    // activation.
    EXPECT_EQ(FindObjectsOfType<Marker>(), (std::vector<Marker*>{hidden.GetComponent<Marker>(), &first, &second}));
}
