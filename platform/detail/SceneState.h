// Engine-internal: what the object lifecycle needs from the scene manager.
#pragma once

namespace platform {
class Scene;
}

namespace platform::detail {

// Where a new root object goes: the scene being built, else the active one.
Scene& SceneForNewObjects();
Scene& DontDestroyOnLoadScene();
// Completes the loads and unloads asked for so far (end of frame).
void FinishSceneOperations();
// Drops scenes unloaded earlier; only where no callback can hold one.
void FreeUnloadedScenes();

}  // namespace platform::detail
