/*
 * Turns finished levels into keys, and keys into a visit to the prize box. TryGiveKey raises the
 * saved key count; TryDoUnlockFlow compares that count with the keys needed and fills the new
 * pop-up from GetNextUnlocks. The unlock path here only reads the saved key count, sequence index
 * and visits, so TryDoUnlockFlow itself neither spends keys nor moves the sequence on.
 */
#include "gameplay/prizes/PrizeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/tamble/Tamble.h"
#include "core/ui/PopUpBase.h"
#include "gameplay/prizes/PopUpPrizeBox.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBGameplay {

namespace {

using Keys = BucketGameplaySubmodule;

std::shared_ptr<const TBGameSettings::GameSettings::GameSettings::PrizeBoxSettings> BoxSettings() {
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    return gameplay->prizeBoxSettings;
}

int SaturateToInt(float value) {
    // 2^31 is exact as a float but one more than the largest int, hence >= above; -2^31 still fits
    // an int, hence < below. NaN is caught first because it would fail both comparisons and reach
    // the cast.
    constexpr float kBeyondMost = 2147483648.0f;
    if (std::isnan(value)) return 0;
    if (value >= kBeyondMost) return std::numeric_limits<int>::max();
    if (value < -kBeyondMost) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

bool PrizeManager::IsEnabled() {
    const auto box = BoxSettings();
    return box != nullptr && box->enabled;
}

bool PrizeManager::WillLevelGiveKey(int level) {
    if (!IsEnabled() || level == 0) return false;
    const int every = BoxSettings()->giveKeyEveryX;
    // Testing for at least 1 first keeps the modulo from dividing by zero. With a rhythm of 5,
    // levels 5 and 10 give a key and level 7 does not.
    return every >= 1 && level % every == 0;
}

bool PrizeManager::TryGiveKey(int level) {
    if (!WillLevelGiveKey(level)) return false;
    Tamble::IncrementAndSetInt(Keys::PRIZE_BOX_KEYS, "", 1);
    return true;
}

int PrizeManager::GetKeyCount() { return Tamble::GetInt(Keys::PRIZE_BOX_KEYS, 0); }

int PrizeManager::GetWrappedPrize(int64_t index) {
    const auto box = BoxSettings();
    if (box == nullptr || !box->prizeOrder || box->prizeOrder->empty()) return 0;
    const std::vector<int32_t>& order = *box->prizeOrder;
    const int64_t last = static_cast<int64_t>(order.size()) - 1;
    const int64_t repeat = box->repeatLastXPrizeOrder;
    if (index > last) {
        // As many steps back as subtracting the repeat one at a time would
        // take; without a repeat the last entry stays.
        index = repeat < 1 ? last : index - (index - last + repeat - 1) / repeat * repeat;
    }
    index = std::clamp<int64_t>(index, 0, last);
    return GetPrizeAmountScaled(order[static_cast<size_t>(index)]);
}

int PrizeManager::GetPrizeAmountScaled(int prizeAmount) {
    const auto box = TBGameSettings::GameSettings::GroupOrDefaults(BoxSettings());
    // 64 bits keep visits + 1 from overflowing. With a scalar of 1 and two saved visits, a prize
    // of 50 becomes 150.
    const int64_t visits = Tamble::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 0);
    const float value = box->prizeOrderScalar * static_cast<float>(visits + 1) * static_cast<float>(prizeAmount);
    return SaturateToInt(std::nearbyint(value));
}

PrizeManager::Prizes PrizeManager::GetNextUnlocks() {
    const int64_t start = Tamble::GetInt(Keys::PRIZE_BOX_CURRENT_INDEX, 0);
    Prizes prizes{};
    for (int k = 0; k < NUMBER_OF_PRIZES; ++k) prizes[static_cast<size_t>(k)] = GetWrappedPrize(start + k);
    return prizes;
}

bool PrizeManager::TryDoUnlockFlow(std::function<void()> callback) {
    if (PopUpPrizeBox::IsShowing()) return false;
    if (IsEnabled() && GetKeyCount() >= KEYS_NEEDED_FOR_UNLOCK) {
        // The callback is passed as a copy, so it can still be called below when no pop-up comes
        // up.
        if (auto* popUp = TBCore::UI::PopUpBase::ShowPopup<PopUpPrizeBox>(POPUP_PATH, callback)) {
            popUp->Config(GetNextUnlocks());
            return true;
        }
    }
    if (callback) callback();
    return false;
}

}  // namespace TBGameplay
