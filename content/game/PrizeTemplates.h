// The prize box's pop-up with its chest and key cells, the cosmetic unlock
// pop-up and the progress-reward pop-up, each with every animator state its
// flows wait for; and the results' key row.
#pragma once

namespace platform {
class GameObject;
}
class LevelCompleteScreen;

namespace Content {

class PrizeTemplates {
public:
    static constexpr const char* CELL_PATH = "Prefabs/Popups/PrizeBoxCell";
    static constexpr const char* KEY_PATH = "Prefabs/Popups/PrizeBoxKeyCell";

    static void Register();
    // Three key cells in the screen's key holder, and the key award's states.
    static void AddKeyRow(LevelCompleteScreen& screen, platform::GameObject& keyHolder, platform::GameObject& keyAward);
};

}  // namespace Content
