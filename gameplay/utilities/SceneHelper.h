// Scene loading by name for game code. A name is only ever looked up among
// the registered scenes: anything else loads nothing and answers false.
#pragma once

#include <string>

#include "platform/objects/SceneManager.h"

namespace TBGameplay {

class SceneHelper {
public:
    SceneHelper() = delete;

    // Loads the active scene again, replacing the loaded scenes; nothing when
    // the active scene is not a registered one.
    static void ReloadScene();
    static bool LoadSceneByName(const std::string& name, platform::LoadSceneMode mode);
    static bool IsSceneValid(const std::string& name);
    // Starts unloading a loaded, registered scene of that name.
    static bool UnloadScene(const std::string& name);
};

}  // namespace TBGameplay
