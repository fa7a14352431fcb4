// The cover shown while a requested rewarded video is slow to come: a shade
// that keeps presses from the game and a waiting text. The ads interface
// hands its path to the advert manager.
#pragma once

namespace Content {

class RewardAdBlockerTemplate {
public:
    static constexpr const char* PATH = "Prefabs/Popups/RewardAdBlocker";
    static constexpr const char* WAITING_KEY = "RewardAdBlocker.Waiting";
    // Where no localisation runs.
    static constexpr const char* WAITING_TEXT = "Loading video...";

    static void Register();
};

}  // namespace Content
