// The features that award cosmetics over several levels, as the catalogue
// asks about them: a cosmetic that one of them is filling counts as taken
// when the next cosmetic to award is chosen.
#pragma once

#include <string>

namespace TBGameplay {

class CosmeticAwardSources {
public:
    CosmeticAwardSources() = delete;

    // Prize boxes are switched on in the settings.
    static bool IsPrizeBoxEnabled();
    // Progress rewards are switched on in the settings.
    static bool IsProgressRewardEnabled();
    // The stored percent towards the cosmetic, 0 when none.
    static float GetRewardProgress(const std::string& clientID);
};

}  // namespace TBGameplay
