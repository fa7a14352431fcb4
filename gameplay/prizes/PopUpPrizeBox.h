// The pop-up in which three keys open chests of nine: coins, or once per
// visit the next cosmetic. After a turn it offers a rewarded video for three
// more keys, twice at most. Closing settles the visit once: pays the coins,
// unlocks and equips a won cosmetic, moves the saved counters on and reports
// the visit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/events/Event.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/UIAnimator.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class PrizeBoxCell;
class PrizeBoxKeyCell;

class PopUpPrizeBox : public platform::Cloneable<PopUpPrizeBox, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBGameplay.PopUpPrizeBox";
    static constexpr int MAX_REWARD_VIDEOS = 2;
    static constexpr int NUMBER_OF_CELLS = 9;
    static constexpr int NUMBER_OF_KEYS = 3;
    static constexpr int MAX_CELLS_CAN_UNLOCK = 9;
    static constexpr float TIME_BETWEEN_WIGGLES = 2.5f;
    static constexpr float CLOSE_DELAY = 2.0f;
    static constexpr const char* DOUBLE_BUTTON_INTRO = "DoubleButton-Intro";
    static constexpr const char* DOUBLE_BUTTON_PULSE = "DoubleButton-Pulse";

    // (a cosmetic was won, the coins won), when a pop-up is destroyed.
    using ClosedDelegate = TBCore::Events::Event<bool, int64_t>;
    static ClosedDelegate& PopUpClosed;

    static bool IsShowing() { return s_isShowing; }

    // Set by the template: the cell and key templates (resource paths), their
    // parents, the more-keys offer, the close button and the top prize.
    std::string m_cell;
    std::string m_key;
    platform::Ref<platform::GameObject> m_cellGrid;
    platform::Ref<platform::GameObject> m_keyGrid;
    platform::Ref<platform::GameObject> m_moreKeys;
    platform::Ref<TBCore::UI::UIAnimator> m_moreKeysAnim;
    platform::Ref<platform::GameObject> m_closeButton;
    platform::Ref<platform::Image> m_bestUnlock;
    std::optional<std::string> m_bestFallback;

    // The nine coin prizes of the visit, in opening order.
    void Config(const std::array<int, NUMBER_OF_CELLS>& unlocks);
    void OnMoreKeysPressed();
    void OnClosePrizePopUpPressed();
    void OpenAnimFinished();
    bool IsScreenResolved() const { return m_cellsWaitingToOpenFinish <= 0; }
    // The settings' delay in whole seconds.
    static float GetNoThanksDelayTime();
    bool CanOpenMore() const { return m_keyIndex >= 0 && m_unlockIndex < MAX_CELLS_CAN_UNLOCK; }
    void SetUnlockID(const std::string& id) { m_clientIDOfUnlock = id; }
    void AddToPrizeMoney(int money) { m_prizeMoney += money; }

    // The chests' side of a press.
    bool HasKeyInTurn() const { return m_keyIndex >= 0; }
    int ChestsOpened() const { return m_unlockIndex; }
    // The value of the next chest opened: its coins, or -1 for the cosmetic.
    int GetNextUnlockValue();
    // Spends a key; the turn's last key starts the end-of-turn or closing flow.
    void OpenBox();

    const std::vector<platform::Ref<PrizeBoxCell>>& GetCells() const { return m_cells; }
    const std::vector<platform::Ref<PrizeBoxKeyCell>>& GetKeys() const { return m_keys; }
    int GetPrizeMoney() const { return m_prizeMoney; }
    int GetAttempts() const { return m_attempts; }
    const std::string& GetClientIDOfUnlock() const { return m_clientIDOfUnlock; }

    bool AllowHardBackButtonPress() const override { return false; }
    std::string GetTypeName() const override { return kTypeName; }
    void OnDestroy() override;

    static constexpr auto References() {
        return platform::ReferenceList(&PopUpPrizeBox::m_cellGrid, &PopUpPrizeBox::m_keyGrid,
                                       &PopUpPrizeBox::m_moreKeys, &PopUpPrizeBox::m_moreKeysAnim,
                                       &PopUpPrizeBox::m_closeButton, &PopUpPrizeBox::m_bestUnlock);
    }

private:
    static int GetCosmeticUnlockIndex();
    void OnMoreKeysVideoSuccess();
    void ShowCloseButton(bool shown);
    void BuildCells();
    platform::Routine WiggleRoutine();
    platform::Routine EndOfTurnFlow(float delay);
    platform::Routine ClosingFlow(float delay);

    std::array<int, NUMBER_OF_CELLS> m_unlocks{};
    std::vector<platform::Ref<PrizeBoxCell>> m_cells;
    std::vector<platform::Ref<PrizeBoxKeyCell>> m_keys;
    int m_unlockIndex = 0;
    int m_keyIndex = NUMBER_OF_KEYS - 1;
    int m_numberOfRewardVideosWatched = 0;
    std::string m_clientIDOfUnlock;
    int m_prizeMoney = 0;
    int m_cellsWaitingToOpenFinish = 0;
    int m_attempts = 1;
    platform::RoutineHandle m_closeDelay;
    bool m_forceCosmeticApplied = false;
    bool m_settled = false;

    static inline bool s_isShowing = false;
};

}  // namespace TBGameplay
