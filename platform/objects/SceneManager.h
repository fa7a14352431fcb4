// Scenes by name: a registry of builders, single and additive loads, unloads.
//
// A load or unload asked for inside a frame (from any callback or routine)
// completes at the end of that frame, after the deferred destroys. One asked
// for outside a frame (the first scene before the first Step, or a test
// between Steps) completes at once. Names are only looked up in the registry.
//
// The process starts with an empty active scene named "Untitled" so objects
// can be created before any load. Objects kept with DontDestroyOnLoad live in
// the scene "DontDestroyOnLoad", which is not counted among the loaded scenes
// and which single loads never unload.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/Scene.h"

namespace platform {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    static constexpr const char* INITIAL_SCENE_NAME = "Untitled";
    static constexpr const char* DONT_DESTROY_ON_LOAD_SCENE_NAME = "DontDestroyOnLoad";

    using Builder = std::function<void(Scene&)>;
    using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;
    using UnloadedHandler = std::function<void(Scene&)>;

    // A later registration under the same name replaces the builder.
    static void RegisterScene(std::string name, Builder builder);
    static bool IsSceneRegistered(std::string_view name);

    // False (logged) for a name that is not registered. The new scene's
    // components wake after its builder returns. Single mode unloads every
    // loaded scene first and makes the new one active; additive keeps the
    // active scene. The same scene may be loaded additively more than once.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads the first loaded scene of that name. False (logged) when none is
    // loaded or about to be, and for the last loaded scene.
    static bool UnloadScene(std::string_view name);

    static Scene& GetActiveScene();
    // False for a scene that is not loaded.
    static bool SetActiveScene(Scene& scene);
    // The first loaded scene of that name, or null.
    static Scene* GetSceneByName(std::string_view name);
    static int GetSceneCount();
    // index in 0..GetSceneCount()-1; std::out_of_range otherwise.
    static Scene& GetSceneAt(int index);
    static std::vector<Scene*> GetLoadedScenes();
    static Scene& GetDontDestroyOnLoadScene();

    // Raised after a scene's builder ran and its components woke. The id
    // removes the handler again.
    static int AddSceneLoadedHandler(LoadedHandler handler);
    static void RemoveSceneLoadedHandler(int id);
    // Raised after a scene's objects were destroyed, before it is dropped.
    static int AddSceneUnloadedHandler(UnloadedHandler handler);
    static void RemoveSceneUnloadedHandler(int id);
};

}  // namespace platform
