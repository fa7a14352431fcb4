/*
 * Opens the progress reward pop-up, or reports at once that it did not, with each failed check
 * ending the attempt.
 */
#include "game/results/ProgressRewardManager.h"

#include <utility>

#include "core/ui/PopUpBase.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/progress/PopUpProgressReward.h"

void ProgressRewardManager::TryDoUnlockFlow(int levelForOverride, std::function<void(Result)> callback) {
    // Holds the callback by reference, which works because it runs only before this method returns
    // and before the callback is moved into the pop-up.
    auto notShown = [&callback] {
        if (callback) callback(Result::PopupNotShown);
    };
    const TBGameplay::CosmeticManager* cosmetics = TBGameplay::CosmeticManager::Instance();
    if (cosmetics == nullptr || cosmetics->HasUnlockedAllItemsInCosmeticOrder()) return notShown();
    if (!IsEnabled() || TBGameplay::PopUpProgressReward::IsShowing()) return notShown();
    auto* popUp = TBCore::UI::PopUpBase::ShowPopup<TBGameplay::PopUpProgressReward>(
        TBGameplay::PopUpProgressReward::POPUP_PATH, nullptr);
    if (popUp == nullptr) return notShown();
    popUp->Config(levelForOverride, std::move(callback));
}
