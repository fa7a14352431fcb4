/*
 * Swaps the player's train for another unlocked cosmetic and keeps the button's count, icon, badge
 * and hint in step with the saved flags. Config redraws the whole button from the cosmetic manager
 * and those flags, at Start and again when a prize box closes. A press changes the cosmetic, saves
 * both flags and updates the same parts directly, without Config. It also raises a static flag,
 * shared by the instances, which GetAndResetCosmeticChanged hands out and clears.
 */
#include "game/upgrades/CosmeticButton.h"

#include <string>

#include "core/tamble/Tamble.h"
#include "game/savedata/GameBuckets.h"
#include "game/train/TrainCosmetic.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/prizes/PopUpPrizeBox.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

namespace {

TBGameplay::CosmeticManager* Cosmetics() { return TBGameplay::CosmeticManager::Instance(); }

bool SeenSwapFtue() { return Tamble::GetBool(BucketGameplay::SEEN_SWAP_FTUE); }

}  // namespace

void CosmeticButton::Awake() {
    m_onPrizeBoxClosed = TBGameplay::PopUpPrizeBox::PopUpClosed.Subscribe(
        [this](bool cosmeticUnlocked, int64_t) { OnPrizeBoxClosed(cosmeticUnlocked); });
}

void CosmeticButton::Start() { Config(); }

// The handler captures this, so the subscription must not outlive the object.
void CosmeticButton::OnDestroy() { m_onPrizeBoxClosed.Unsubscribe(); }

void CosmeticButton::OnPrizeBoxClosed(bool cosmeticUnlocked) {
    // A closing without an unlock leaves the saved flag alone, so an earlier badge stays until the
    // button is pressed.
    if (cosmeticUnlocked) Tamble::SetBool(BucketGameplay::NEW_TRAIN, true);
    Config();
}

void CosmeticButton::Config() {
    const TBGameplay::CosmeticManager* cosmetics = Cosmetics();
    SetText();
    GetGameObject().SetActive(cosmetics != nullptr && cosmetics->NumberOfUnlocks() > 1);
    if (m_newTrain) m_newTrain->SetActive(Tamble::GetBool(BucketGameplay::NEW_TRAIN));
    const bool seen = SeenSwapFtue();
    // Reads the active state that the SetActive call above has just set, so this must come after
    // it: a hidden button shows no hint.
    if (m_ftueBlocker) m_ftueBlocker->SetActive(GetGameObject().activeInHierarchy() && !seen);
    SetIcon(seen);
}

void CosmeticButton::OnSwapPressed() {
    TBGameplay::CosmeticManager* cosmetics = Cosmetics();
    if (cosmetics == nullptr) return;
    if (SeenSwapFtue()) {
        cosmetics->CycleForwardsThroughCosmetics();
    } else {
        // The first press equips the cosmetic at unlocked index 1 instead of cycling. The flag
        // that selects this branch is saved further down, after the choice is made.
        cosmetics->EquipCosmetic(cosmetics->ClientIDFromUnlockedIndex(1, false));
    }
    GameplayEvents::SendTrainSwappedEvent();
    Tamble::SetBool(BucketGameplay::SEEN_SWAP_FTUE, true);
    Tamble::SetBool(BucketGameplay::NEW_TRAIN, false);
    if (m_newTrain) m_newTrain->SetActive(false);
    if (m_ftueBlocker) m_ftueBlocker->SetActive(false);
    SetIcon(true);
    SetText();
    s_cosmeticChangedThisLevel = true;
}

bool CosmeticButton::GetAndResetCosmeticChanged() {
    const bool changed = s_cosmeticChangedThisLevel;
    s_cosmeticChangedThisLevel = false;
    return changed;
}

void CosmeticButton::SetText() const {
    const TBGameplay::CosmeticManager* cosmetics = Cosmetics();
    if (!m_number || cosmetics == nullptr) return;
    m_number->SetText(std::to_string(cosmetics->NumberOfUnlocks()) + " / " +
                      std::to_string(cosmetics->NumberOfCosmetics() + 1));
}

// The icon of the next train once the swap has been used, else of the one
// the player drives.
void CosmeticButton::SetIcon(bool next) const {
    const TBGameplay::CosmeticManager* cosmetics = Cosmetics();
    if (!m_icon || cosmetics == nullptr) return;
    const auto cosmetic = next ? cosmetics->GetNextCosmetic() : cosmetics->GetEquippedCosmetic();
    // A null cosmetic, or one that is not a TrainCosmetic, casts to null and leaves the former
    // sprite in place.
    const auto* train = dynamic_cast<const TrainCosmetic*>(cosmetic.get());
    if (train != nullptr) m_icon->SetSprite(train->buttonIcon);
}
