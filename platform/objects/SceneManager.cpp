/*
 * Loads and unloads scenes through one queue of requests and tracks the active scene. LoadScene
 * and UnloadScene check a request and queue it; outside a frame Request drains the queue at once,
 * while requests made in a frame wait for FinishSceneOperations. Run passes each to LoadNow, which
 * builds a scene and raises the loaded handlers, or to UnloadNow, which destroys the roots and
 * raises the unloaded ones. A busy flag keeps operations from nesting, and unloaded scenes stay
 * allocated until FreeUnloadedScenes.
 */
#include "platform/objects/SceneManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Guarded.h"
#include "platform/frame/Log.h"
#include "platform/detail/SceneState.h"
#include "platform/detail/World.h"

namespace platform {

namespace detail {

// Scene befriends this struct, which lets the code here set its private loaded flag.
struct SceneAccess {
    static std::unique_ptr<Scene> Make(std::string name, int handle) {
        auto scene = std::make_unique<Scene>(std::move(name), handle);
        scene->m_loaded = true;
        return scene;
    }
    static void MarkUnloaded(Scene& scene) { scene.m_loaded = false; }
    static std::vector<GameObject*> Roots(const Scene& scene) { return scene.GetRootGameObjects(); }
};

}  // namespace detail

namespace {

using detail::SceneAccess;

// Because of the copy, a handler removed during the round is still called in it, and one added
// waits for the next. Each call is guarded separately, so one that throws does not keep the rest
// from running.
template <class Handlers, class... Args>
void Raise(const Handlers& handlers, std::string_view what, Args&... args) {
    // A copy: a handler may add or remove handlers.
    for (const auto& entry : Handlers(handlers)) {
        const auto& handler = entry.second;
        if (!handler) continue;
        LogFailure(std::string(what) + " handler threw", [&] { handler(args...); }, UNKNOWN_EXCEPTION);
    }
}

struct SceneOperation {
    // False means unload, and mode is then not read.
    bool load;
    std::string name;
    LoadSceneMode mode;
};

struct SceneManagerState {
    // The kept scene takes handle 1 and the initial scene handle 2, so the first scene loaded gets
    // 3. The kept scene stays out of the loaded list, so it is not counted, found by name or
    // unloaded.
    SceneManagerState() {
        dontDestroyOnLoad = SceneAccess::Make(SceneManager::DONT_DESTROY_ON_LOAD_SCENE_NAME, ++lastHandle);
        loaded.push_back(SceneAccess::Make(SceneManager::INITIAL_SCENE_NAME, ++lastHandle));
        active = loaded.back().get();
    }

    int lastHandle = 0;
    int lastHandlerId = 0;
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> dontDestroyOnLoad;
    // Borrowed from the loaded list, so it must be switched before its scene is unloaded.
    Scene* active = nullptr;
    // The scene whose builder is running is at the back and receives new root objects.
    std::vector<Scene*> building;
    // Set while a load or unload runs; requests made then wait their turn.
    bool busy = false;
    std::vector<SceneOperation> pending;
    // Holds scenes after their unload, so references to them further up the stack stay valid until
    // FreeUnloadedScenes.
    std::vector<std::unique_ptr<Scene>> unloaded;
    std::vector<std::pair<int, SceneManager::LoadedHandler>> loadedHandlers;
    std::vector<std::pair<int, SceneManager::UnloadedHandler>> unloadedHandlers;
};

SceneManagerState& State() {
    // Never destroyed: exit-time destructors must not run component code.
    static SceneManagerState* const state = std::make_unique<SceneManagerState>().release();
    return *state;
}

// When a name is loaded more than once, the earliest loaded scene wins.
Scene* FindLoaded(std::string_view name) {
    for (const auto& scene : State().loaded) {
        if (scene->GetName() == name) return scene.get();
    }
    return nullptr;
}

// Sees only requests still in the queue; one that has been taken out to run no longer counts.
bool IsLoadPending(std::string_view name) {
    const auto& pending = State().pending;
    return std::any_of(pending.begin(), pending.end(), [&](const SceneOperation& op) { return op.load && op.name == name; });
}

void UnloadNow(Scene& scene) {
    SceneManagerState& state = State();
    auto it = std::find_if(state.loaded.begin(), state.loaded.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == state.loaded.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    // Off the list before its objects die, so their callbacks no longer find the scene by name or
    // in the count.
    state.loaded.erase(it);
    // Switched first, so objects created by the OnDestroy callbacks below
    // land in a scene that stays. A root whose destruction is already under
    // way (up the stack) detaches itself when done; the scene's memory lives
    // until FreeUnloadedScenes.
    if (state.active == &scene) state.active = state.loaded.empty() ? nullptr : state.loaded.front().get();
    // Loops over a snapshot, so changes to the scene's root list during destruction do not disturb
    // it.
    for (GameObject* root : SceneAccess::Roots(scene)) detail::World::Get().DestroyTreeNow(*root);
    SceneAccess::MarkUnloaded(scene);
    // Handlers get a scene that reads as not loaded but whose memory is still there.
    Raise(state.unloadedHandlers, "Scene unloaded", scene);
    state.unloaded.push_back(std::move(owned));
}

void BuildScene(Scene& scene, const SceneManager::Builder& builder) {
    SceneManagerState& state = State();
    detail::World::Batch batch;
    state.building.push_back(&scene);
    // A throw is logged here, so the scene is still taken off the building stack, stays loaded and
    // has its loaded handlers raised.
    LogFailure("Building scene '" + scene.GetName() + "' threw", [&] { builder(scene); }, UNKNOWN_EXCEPTION);
    state.building.pop_back();
}

void LoadNow(const std::string& name, LoadSceneMode mode) {
    SceneManagerState& state = State();
    const auto found = state.builders.find(name);
    if (found == state.builders.end()) return;
    // A copy, since the builder may register this name again and replace the stored function while
    // it runs.
    const SceneManager::Builder builder = found->second;
    // Added before the others go, so the list does not run empty. With A and B loaded, a
    // single-mode load of C makes A, B, C and then leaves C.
    state.loaded.push_back(SceneAccess::Make(name, ++state.lastHandle));
    Scene& scene = *state.loaded.back();
    if (mode == LoadSceneMode::Single) {
        // Made active before the unloads, so objects that dying components create land in the new
        // scene.
        state.active = &scene;
        // Gathered first because UnloadNow erases from the list being walked.
        std::vector<Scene*> others;
        for (const auto& loaded : state.loaded) {
            if (loaded.get() != &scene) others.push_back(loaded.get());
        }
        for (Scene* other : others) UnloadNow(*other);
    }
    if (state.active == nullptr) state.active = &scene;
    BuildScene(scene, builder);
    // The build batch has closed by now, so handlers run after it.
    Raise(state.loadedHandlers, "Scene loaded", scene, mode);
}

void Run(const SceneOperation& operation) {
    if (operation.load) {
        LoadNow(operation.name, operation.mode);
        return;
    }
    Scene* scene = FindLoaded(operation.name);
    if (scene == nullptr) {
        Log::Warning("UnloadScene: '" + operation.name + "' is not loaded");
        return;
    }
    // Checked again although UnloadScene did so, because operations that ran in between may have
    // left this scene as the last one.
    if (State().loaded.size() == 1) {
        Log::Warning("UnloadScene: '" + operation.name + "' is the last loaded scene and stays");
        return;
    }
    UnloadNow(*scene);
}

// Outside a frame a request runs at once, along with any made while it ran.
void Request(SceneOperation operation) {
    SceneManagerState& state = State();
    state.pending.push_back(std::move(operation));
    // In a frame the request just waits in the queue. When busy, an operation is running up the
    // stack, and starting another here would nest them.
    if (Engine::IsInFrame() || state.busy) return;
    state.busy = true;
    while (!state.pending.empty()) {
        // Moved out and erased before it runs, because running it may add to the queue. If loading
        // A makes a handler request B, the queue goes from A to empty to B, and B runs once A is
        // done.
        const SceneOperation next = std::move(state.pending.front());
        state.pending.erase(state.pending.begin());
        Run(next);
    }
    state.busy = false;
}

}  // namespace

namespace detail {

Scene& SceneForNewObjects() {
    SceneManagerState& state = State();
    // A scene under construction comes before the active one, so an additive load's roots land in
    // the new scene although another is active.
    return state.building.empty() ? *state.active : *state.building.back();
}

Scene& DontDestroyOnLoadScene() { return *State().dontDestroyOnLoad; }

void FinishSceneOperations() {
    SceneManagerState& state = State();
    // The operation up the stack is still using the state; the queue is left as it is.
    if (state.busy) return;
    state.busy = true;
    // Requests made by these operations' callbacks wait for the next frame.
    const std::vector<SceneOperation> due = std::exchange(state.pending, {});
    for (const SceneOperation& operation : due) Run(operation);
    state.busy = false;
}

// Ends the life of every scene unloaded so far; pointers to them dangle from here on.
void FreeUnloadedScenes() { State().unloaded.clear(); }

}  // namespace detail

void SceneManager::RegisterScene(std::string name, Builder builder) {
    State().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsSceneRegistered(std::string_view name) {
    return State().builders.find(name) != State().builders.end();
}

// True means the request was accepted. In a frame the scene does not exist yet when this returns.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsSceneRegistered(name)) {
        Log::Error("LoadScene: no scene is registered as '" + std::string(name) + "'");
        return false;
    }
    Request({true, std::string(name), mode});
    return true;
}

bool SceneManager::UnloadScene(std::string_view name) {
    // A scene not loaded yet is accepted when its load is queued: requests run in order, so the
    // load comes first.
    if (FindLoaded(name) == nullptr && !IsLoadPending(name)) {
        Log::Warning("UnloadScene: '" + std::string(name) + "' is not loaded");
        return false;
    }
    // With only A loaded, unloading A is refused. If another load of A is queued, the request goes
    // through and Run decides when its turn comes.
    if (State().loaded.size() == 1 && FindLoaded(name) != nullptr && !IsLoadPending(name)) {
        Log::Warning("UnloadScene: '" + std::string(name) + "' is the last loaded scene and stays");
        return false;
    }
    Request({false, std::string(name), LoadSceneMode::Single});
    return true;
}

Scene& SceneManager::GetActiveScene() { return *State().active; }

// Compares addresses with the loaded list, so an unloaded scene or the kept one is refused and the
// active scene stays as it was.
bool SceneManager::SetActiveScene(Scene& scene) {
    for (const auto& loaded : State().loaded) {
        if (loaded.get() == &scene) {
            State().active = &scene;
            return true;
        }
    }
    return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) { return FindLoaded(name); }

int SceneManager::GetSceneCount() { return static_cast<int>(State().loaded.size()); }

// An index out of range throws std::out_of_range; a negative one turns into a huge size and throws
// too.
Scene& SceneManager::GetSceneAt(int index) { return *State().loaded.at(static_cast<size_t>(index)); }

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    std::vector<Scene*> scenes;
    scenes.reserve(State().loaded.size());
    for (const auto& scene : State().loaded) scenes.push_back(scene.get());
    return scenes;
}

Scene& SceneManager::GetDontDestroyOnLoadScene() { return *State().dontDestroyOnLoad; }

int SceneManager::AddSceneLoadedHandler(LoadedHandler handler) {
    // Both kinds of handler draw from one counter, so an id given to the other kind's remove
    // function matches nothing.
    const int id = ++State().lastHandlerId;
    State().loadedHandlers.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneLoadedHandler(int id) {
    // An unknown id, or one already removed, does nothing.
    std::erase_if(State().loadedHandlers, [id](const auto& entry) { return entry.first == id; });
}

int SceneManager::AddSceneUnloadedHandler(UnloadedHandler handler) {
    const int id = ++State().lastHandlerId;
    State().unloadedHandlers.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneUnloadedHandler(int id) {
    std::erase_if(State().unloadedHandlers, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace platform
