/*
 * Checks names against the registered scenes before passing them to the scene manager. ReloadScene
 * goes through LoadSceneByName, so the active scene gets the same check.
 */
#include "gameplay/utilities/SceneHelper.h"

#include "platform/objects/GameObject.h"
#include "platform/objects/Scene.h"

namespace TBGameplay {

void SceneHelper::ReloadScene() {
    LoadSceneByName(platform::SceneManager::GetActiveScene().GetName(), platform::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& name, platform::LoadSceneMode mode) {
    if (!IsSceneValid(name)) return false;
    return platform::SceneManager::LoadScene(name, mode);
}

bool SceneHelper::IsSceneValid(const std::string& name) { return platform::SceneManager::IsSceneRegistered(name); }

bool SceneHelper::UnloadScene(const std::string& name) {
    // Both tests must pass: GetSceneByName gives null when no such scene is loaded, and a loaded
    // scene may still be unregistered.
    if (platform::SceneManager::GetSceneByName(name) == nullptr || !IsSceneValid(name)) return false;
    return platform::SceneManager::UnloadScene(name);
}

}  // namespace TBGameplay
