// The game's screen templates: start, game and results screens, and the
// cover pop-up shown while an interstitial is slow to finish. Registering
// them also puts the game's screens in charge of the level flow.
#pragma once

namespace Content {

class ScreenTemplates {
public:
    static void Register();
};

}  // namespace Content
