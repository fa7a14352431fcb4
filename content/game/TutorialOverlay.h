// The first level's prompts over the game: their own canvas under the game
// root (after the screens' canvas, so a tap on an explanation lands on it),
// the touch-to-go prompt, a persistent hint, the static explanation with its
// tap-to-continue button, and the animated explanation whose clip brings up
// its button while the game stands paused.
#pragma once

namespace platform {
class GameObject;
}

namespace Content {

class TutorialOverlay {
public:
    static constexpr const char* CANVAS = "TutorialCanvas";
    static constexpr const char* TAP_TO_CONTINUE = "TapToContinue";
    // When in the animated explanation's clip its button appears.
    static constexpr float SHOW_CONTINUE_AT = 1.5f;
    static constexpr float ANIMATION_LENGTH = 3.0f;

    static void Build(platform::GameObject& gameRoot);
};

}  // namespace Content
