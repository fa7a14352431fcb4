/*
 * Runs one visit to the prize box, from building the chests to saving the outcome. Config fills
 * the grids, GetNextUnlockValue hands out prizes in opening order and OpenBox spends the keys.
 * When the last key is gone, a routine waits for the opening animations and then either offers a
 * video for more keys or closes. Winnings gather in m_prizeMoney and m_clientIDOfUnlock until
 * OnClosePrizePopUpPressed pays them out, once, behind m_settled.
 */
#include "gameplay/prizes/PopUpPrizeBox.h"

#include <algorithm>
#include <utility>

#include "analytics/AnalyticsHandler.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "core/utils/tasks/ListExtensions.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/prizes/PrizeBoxCell.h"
#include "gameplay/prizes/PrizeBoxKeyCell.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GroupOrDefaults.h"

namespace TBGameplay {

namespace {

using Keys = BucketGameplaySubmodule;

// constinit makes this ready before any start-up code runs, so the PopUpClosed reference below can
// bind to it.
constinit TBCore::Events::NeverDestroyed<PopUpPrizeBox::ClosedDelegate> s_popUpClosed;

// Callers use the result without a null check, so GroupOrDefaults has to yield an object even when
// the group is absent.
std::shared_ptr<const TBGameSettings::GameSettings::GameSettings::PrizeBoxSettings> BoxSettings() {
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    return TBGameSettings::GameSettings::GroupOrDefaults(gameplay->prizeBoxSettings);
}

void SetShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

constexpr int CELLS_PER_ROW = 3;
constexpr float GRID_SPACING = 40.0f;

// Rows centred on the grid's middle, so no cell covers another.
void PlaceInGrid(platform::GameObject& object, int index, int perRow) {
    auto* rect = object.GetComponent<platform::RectTransform>();
    if (rect == nullptr) return;
    const platform::Vector2 size = rect->GetSizeDelta();
    const int rows = (perRow == CELLS_PER_ROW) ? PopUpPrizeBox::NUMBER_OF_CELLS / CELLS_PER_ROW : 1;
    const float column = static_cast<float>(index % perRow) - static_cast<float>(perRow - 1) / 2.0f;
    const float row = static_cast<float>(index / perRow) - static_cast<float>(rows - 1) / 2.0f;
    // For chests of size 100 by 100, index 0 has column -1 and row -1 and lands at (-140, 140);
    // index 4 lands at the centre. The minus sign makes later rows go down.
    rect->SetAnchoredPosition({column * (size.x + GRID_SPACING), -row * (size.y + GRID_SPACING)});
}

}  // namespace

PopUpPrizeBox::ClosedDelegate& PopUpPrizeBox::PopUpClosed = s_popUpClosed.Get();

// Leaves m_unlockIndex, m_prizeMoney, the key count and m_settled as they are and starts another
// wiggle loop on each call, so calling it again on the same pop-up does not begin a new visit.
void PopUpPrizeBox::Config(const std::array<int, NUMBER_OF_CELLS>& unlocks) {
    SetShown(m_moreKeys, false);
    ShowCloseButton(false);
    m_unlocks = unlocks;
    m_cells.clear();
    m_keys.clear();
    const CosmeticManager* cosmetics = CosmeticManager::Instance();
    const auto best = cosmetics != nullptr ? cosmetics->GetNextUnlock(true) : nullptr;
    if (platform::Image* image = m_bestUnlock.Get()) image->SetSprite(best != nullptr ? best->displayImage : m_bestFallback);
    BuildCells();
    s_isShowing = true;
    StartRoutine(WiggleRoutine());
}

void PopUpPrizeBox::BuildCells() {
    for (int i = 0; i < NUMBER_OF_CELLS; ++i) {
        platform::GameObject* object = platform::Instantiate(m_cell, m_cellGrid.Get());
        PrizeBoxCell* cell = object != nullptr ? object->GetComponent<PrizeBoxCell>() : nullptr;
        // A chest that could not be made leaves a gap: the others keep their places, and m_cells
        // is then shorter than NUMBER_OF_CELLS.
        if (cell == nullptr) continue;
        PlaceInGrid(*object, i, CELLS_PER_ROW);
        cell->Config(*this);
        m_cells.emplace_back(cell);
    }
    for (int i = 0; i < NUMBER_OF_KEYS; ++i) {
        platform::GameObject* object = platform::Instantiate(m_key, m_keyGrid.Get());
        PrizeBoxKeyCell* key = object != nullptr ? object->GetComponent<PrizeBoxKeyCell>() : nullptr;
        if (key == nullptr) continue;
        PlaceInGrid(*object, i, NUMBER_OF_KEYS);
        m_keys.emplace_back(key);
    }
}

platform::Routine PopUpPrizeBox::WiggleRoutine() {
    // Has no end of its own; StopAllRoutines in OnDestroy ends it.
    while (true) {
        co_await platform::WaitForSeconds{TIME_BETWEEN_WIGGLES};
        const platform::Ref<PrizeBoxCell> cell = TBCore::Utils::ListExtensions::GetRandom(m_cells);
        if (PrizeBoxCell* picked = cell.Get()) picked->Wiggle();
    }
}

int PopUpPrizeBox::GetCosmeticUnlockIndex() {
    const auto box = BoxSettings();
    // No chest position equals -1, so without an order just the forced rule can give a cosmetic.
    if (!box->cosmeticUnlockOrder || box->cosmeticUnlockOrder->empty()) return -1;
    const std::vector<int32_t>& order = *box->cosmeticUnlockOrder;
    const int64_t last = static_cast<int64_t>(order.size()) - 1;
    const int64_t repeat = box->repeatLastCosmeticUnlockOrder;
    int64_t visit = Tamble::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 0);
    // Past the end, the visit steps back by whole multiples of repeat until it is within the list,
    // which cycles the last entries. With five entries and repeat 2, visits 5, 6 and 7 read
    // entries 3, 4 and 3. A repeat longer than the list can step below zero, which the clamp turns
    // into entry 0.
    if (visit > last) visit = repeat < 1 ? last : visit - (visit - last + repeat - 1) / repeat * repeat;
    return order[static_cast<size_t>(std::clamp<int64_t>(visit, 0, last))];
}

int PopUpPrizeBox::GetNextUnlockValue() {
    const int i = m_unlockIndex;
    const int cosmeticAt = GetCosmeticUnlockIndex();
    const int withoutCosmetic = Tamble::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, 0);
    // The saved count changes when a visit is settled, so this stays the same during a visit. With
    // forceCosmeticAfterX at 3, three settled visits without a cosmetic make the first chest of
    // the fourth give one.
    const bool forced = withoutCosmetic >= BoxSettings()->forceCosmeticAfterX;
    const CosmeticManager* cosmetics = CosmeticManager::Instance();
    const bool cosmeticLeft = cosmetics != nullptr && cosmetics->GetNextUnlock(true) != nullptr &&
                              !cosmetics->HasUnlockedAllItemsInCosmeticOrder();
    // Moves on for a cosmetic too, so the coin prize at that position is passed over, not
    // postponed.
    m_unlockIndex = i + 1;
    if (cosmeticLeft && !m_forceCosmeticApplied && (i == cosmeticAt || forced)) {
        // A forced visit would match at each chest; the flag holds it to one cosmetic. The planned
        // position needs no flag, as the index passes it once.
        if (forced) m_forceCosmeticApplied = true;
        return PrizeBoxCell::COSMETIC_VALUE;
    }
    return i >= 0 && i < NUMBER_OF_CELLS ? m_unlocks[static_cast<size_t>(i)] : 0;
}

void PopUpPrizeBox::OpenBox() {
    ++m_cellsWaitingToOpenFinish;
    // Keys go from the highest index down to 0. The bounds check covers key cells that could not
    // be built.
    if (m_keyIndex >= 0 && m_keyIndex < static_cast<int>(m_keys.size())) {
        if (PrizeBoxKeyCell* key = m_keys[static_cast<size_t>(m_keyIndex)].Get()) key->UseKey();
    }
    --m_keyIndex;
    if (m_keyIndex >= 0) return;
    if (m_numberOfRewardVideosWatched < MAX_REWARD_VIDEOS) {
        // An earlier turn's flow may still be in its delay and would bring the close button up
        // during this one.
        if (m_closeDelay) StopRoutine(m_closeDelay);
        ShowCloseButton(false);
        m_closeDelay = StartRoutine(EndOfTurnFlow(GetNoThanksDelayTime()));
        return;
    }
    StartRoutine(ClosingFlow(CLOSE_DELAY));
}

// Pairs with the increment in OpenBox. If a chest does not report back, the count stays above zero
// and both flows wait on IsScreenResolved without end.
void PopUpPrizeBox::OpenAnimFinished() { --m_cellsWaitingToOpenFinish; }

float PopUpPrizeBox::GetNoThanksDelayTime() {
    // The division comes before the cast, so part of a second is dropped: 2500 gives 2.
    return static_cast<float>(BoxSettings()->timeBeforeNoThanksAppears / 1000);
}

platform::Routine PopUpPrizeBox::EndOfTurnFlow(float delay) {
    co_await platform::WaitUntil{[this] { return IsScreenResolved(); }};
    Tamble::IncreaseRewardAdOfferedCount();
    SetShown(m_moreKeys, true);
    if (TBCore::UI::UIAnimator* anim = m_moreKeysAnim.Get()) anim->PlayAnimation(DOUBLE_BUTTON_INTRO);
    co_await platform::WaitForSeconds{delay};
    ShowCloseButton(true);
}

platform::Routine PopUpPrizeBox::ClosingFlow(float delay) {
    co_await platform::WaitUntil{[this] { return IsScreenResolved(); }};
    co_await platform::WaitForSeconds{delay};
    OnClosePrizePopUpPressed();
}

void PopUpPrizeBox::OnMoreKeysPressed() {
    platform::Ref<PopUpPrizeBox> self(this);
    Tamble::ShowRewardAd(
        BoxSettings()->adLocation.value_or(""),
        [self] {
            if (self) self->OnMoreKeysVideoSuccess();
        },
        [self] {
            if (self) self->ShowCloseButton(true);
        });
    // Shown without waiting for either callback, so the player can leave even if the video reports
    // nothing. The callbacks hold a Ref, because the pop-up may be gone by the time they run.
    ShowCloseButton(true);
}

// A video that ends after the visit was settled gives nothing more.
void PopUpPrizeBox::OnMoreKeysVideoSuccess() {
    if (m_settled || m_numberOfRewardVideosWatched >= MAX_REWARD_VIDEOS) return;
    ++m_attempts;
    ++m_numberOfRewardVideosWatched;
    SetShown(m_moreKeys, false);
    ShowCloseButton(false);
    // Refills the turn but leaves m_unlockIndex alone, so prizes go on where they stopped. Three
    // keys plus two refills of three match the nine chests.
    m_keyIndex = NUMBER_OF_KEYS - 1;
    for (const auto& key : m_keys) {
        if (PrizeBoxKeyCell* cell = key.Get()) cell->ShowKey();
    }
}

void PopUpPrizeBox::ShowCloseButton(bool shown) { SetShown(m_closeButton, shown); }

void PopUpPrizeBox::OnClosePrizePopUpPressed() {
    if (m_settled) return;
    // Set before anything is paid, so a press of the button and the end of ClosingFlow cannot both
    // settle the visit.
    m_settled = true;
    // Adds the number of chests opened in this visit, the cosmetic one included.
    Tamble::IncrementAndSetInt(Keys::PRIZE_BOX_CURRENT_INDEX, "", m_unlockIndex);
    if (SimpleBank* bank = SimpleBank::Instance()) bank->AddMoney(m_prizeMoney);
    // A visit without a cosmetic brings the forced one nearer; a won cosmetic starts that count
    // again from zero.
    if (m_clientIDOfUnlock.empty()) {
        Tamble::IncrementAndSetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, "", 1);
    } else {
        Tamble::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, 0);
        if (CosmeticManager* cosmetics = CosmeticManager::Instance()) {
            cosmetics->UnlockItemWithClientID(m_clientIDOfUnlock, true);
        }
    }
    if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
        using Param = TBAnalytics::Analytics::AnalyticsHandler::Param;
        analytics->SendEvent("prize_screen", {Param("attempts", TBCore::Utils::JsonValue(m_attempts)),
                                              Param("currency_earned", TBCore::Utils::JsonValue(m_prizeMoney)),
                                              Param("cosmetic_id", TBCore::Utils::JsonValue(m_clientIDOfUnlock))});
    }
    Tamble::IncrementAndSetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, "", 1);
    Tamble::SetInt(Keys::PRIZE_BOX_KEYS, 0);
    Close();
}

void PopUpPrizeBox::OnDestroy() {
    // Raised whether or not the visit was settled, and while IsShowing still returns true.
    PopUpClosed.Raise(!m_clientIDOfUnlock.empty(), static_cast<int64_t>(m_prizeMoney));
    s_isShowing = false;
    TBCore::UI::PopUpBase::OnDestroy();
    StopAllRoutines();
}

}  // namespace TBGameplay
