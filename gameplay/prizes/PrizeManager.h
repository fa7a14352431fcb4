// The rules of prize boxes: which finished levels award a key, how many keys
// the player holds, when the prize-box pop-up opens and what the nine chests
// of the next visit hold. Keys and counters live in the save store, the
// tuning in the settings; this object keeps nothing of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

class PrizeManager : public TBCore::Utils::MonoSingleton<PrizeManager> {
public:
    static constexpr const char* kTypeName = "TBGameplay.PrizeManager";
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpPrizeBox";
    static constexpr int NUMBER_OF_PRIZES = 9;
    static constexpr int KEYS_NEEDED_FOR_UNLOCK = 3;

    using Prizes = std::array<int, NUMBER_OF_PRIZES>;

    void Init() override {}

    // False without the settings group.
    static bool IsEnabled();
    // A level number that is a multiple of the key rhythm, never 0.
    static bool WillLevelGiveKey(int level);
    static bool TryGiveKey(int level);
    static int GetKeyCount();
    // The scaled prize at a position of the endless prize sequence: the
    // table once, then its last entries in a cycle.
    static int GetWrappedPrize(int64_t index);
    // The prize scaled by the settings' scalar and the visits so far,
    // rounded half to even and kept within 32 bits.
    static int GetPrizeAmountScaled(int prizeAmount);
    static Prizes GetNextUnlocks();
    // Opens the pop-up when three keys are held (callback runs when it
    // closes); otherwise calls callback at once. While the pop-up shows it
    // does neither and answers false.
    static bool TryDoUnlockFlow(std::function<void()> callback);
};

}  // namespace TBGameplay
