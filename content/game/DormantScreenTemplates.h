// Templates of the screens and the pop-up that the screen table and the
// older offline-earnings flow name but the game never opens: the game-over
// and level-select screens and the "while you were away" pop-up.
#pragma once

namespace Content {

class DormantScreenTemplates {
public:
    static void Register();

    static constexpr const char* RESET_BUTTON = "ResetButton";
    static constexpr const char* COLLECT_BUTTON = "CollectButton";
};

}  // namespace Content
