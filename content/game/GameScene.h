// The game's own objects of the first scene, under the inactive "Game" root
// that start-up activates once every service exists: the managers (upgrades,
// cosmetic catalogue, game manager, passengers, seasons with their light and
// fog), the screens' canvas, the parent of the world-anchored HUD, the
// tutorial's prompts and the main camera; and the game context their
// components share, carried by the root.
#pragma once

namespace platform {
class GameObject;
}

namespace Content {

class GameScene {
public:
    static constexpr const char* MANAGERS = "GameManagers";
    static constexpr const char* CANVAS = "GameCanvas";
    static constexpr const char* UNIT_HUD_PARENT = "UnitHUDParent";
    static constexpr const char* CAMERA = "MainCamera";

    static void Fill(platform::GameObject& gameRoot);
};

}  // namespace Content
