// The first scene: the start-up object with the scene-side interface
// components wired into its fields, and the game's own objects, kept inactive
// until start-up brings them up in order.
#pragma once

namespace platform {
class Scene;
}

namespace Content {

class BootScene {
public:
    static constexpr const char* NAME = "Boot";
    static constexpr const char* START_UP_OBJECT_NAME = "Bootstrap";
    static constexpr const char* GAME_ROOT_NAME = "Game";

    static void Register();
    static void Build(platform::Scene& scene);
};

}  // namespace Content
