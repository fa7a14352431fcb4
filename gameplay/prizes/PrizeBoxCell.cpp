/*
 * Opens one chest when it is pressed and hands its content to the pop-up that runs the turn.
 * Config must come first, since without a parent CanOpen refuses the press. OnPress asks the
 * pop-up for the value, branches to the cosmetic or the coins, then tells the pop-up that a box
 * was opened; the end of the animation reaches it separately through OpenAnimFinished.
 */
#include "gameplay/prizes/PrizeBoxCell.h"

#include <string>

#include "core/ui/PopUpBase.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/cosmetics/PopUpCosmeticUnlock.h"
#include "gameplay/prizes/AnimationWait.h"
#include "gameplay/prizes/PopUpPrizeBox.h"
#include "gameplay/prizes/PrizeSounds.h"
#include "platform/objects/GameObject.h"

namespace TBGameplay {

namespace {

// The pop-up may be gone by the time the animation ends, so the reference is resolved only here.
void OpenAnimFinished(platform::Ref<PopUpPrizeBox> parent) {
    if (PopUpPrizeBox* box = parent.Get()) box->OpenAnimFinished();
}

}  // namespace

void PrizeBoxCell::Config(PopUpPrizeBox& parent) { m_parent.Reset(&parent); }

bool PrizeBoxCell::CanOpen() const {
    const PopUpPrizeBox* parent = m_parent.Get();
    return parent != nullptr && !m_isOpen && parent->HasKeyInTurn() && parent->ChestsOpened() < PopUpPrizeBox::MAX_CELLS_CAN_UNLOCK;
}

void PrizeBoxCell::OnPress() {
    PopUpPrizeBox* parent = m_parent.Get();
    if (!CanOpen()) return;
    // Set before a value is drawn, so a second press fails CanOpen and cannot draw another one.
    m_isOpen = true;
    m_prizeValue = parent->GetNextUnlockValue();
    if (m_prizeValue == COSMETIC_VALUE) {
        OpenOnCosmetic(*parent);
    } else {
        OpenOnCoins(*parent, m_prizeValue);
    }
    parent->OpenBox();
}

void PrizeBoxCell::OpenOnCosmetic(PopUpPrizeBox& parent) {
    CosmeticManager* cosmetics = CosmeticManager::Instance();
    const auto cosmetic = cosmetics != nullptr ? cosmetics->GetNextUnlock(true) : nullptr;
    // The ID is set before the animation starts, so the pop-up has it when it hears of the end.
    // Without a cosmetic the animation still plays and reports; only the image, the second pop-up
    // and the sound are dropped.
    if (cosmetic != nullptr) parent.SetUnlockID(cosmetic->clientID);
    platform::Ref<PopUpPrizeBox> box(&parent);
    AnimationWait::Play(m_anim.Get(), ANIM_TOP_PRIZE_OPEN, parent, [box] { OpenAnimFinished(box); });
    if (cosmetic == nullptr) return;
    if (platform::Image* image = m_prizeImage.Get()) image->SetSprite(cosmetic->displayImage);
    if (auto* popUp = TBCore::UI::PopUpBase::ShowPopup<PopUpCosmeticUnlock>(COSMETIC_POPUP_PATH, nullptr)) {
        popUp->Config(cosmetic, nullptr, true, false);
    }
    PrizeSounds::PlayOnce(&TBAudio::AudioSoundList::PrizeBoxTopReward);
}

void PrizeBoxCell::OpenOnCoins(PopUpPrizeBox& parent, int coins) {
    platform::Ref<PopUpPrizeBox> box(&parent);
    AnimationWait::Play(m_anim.Get(), ANIM_CHEST_OPEN, parent, [box] { OpenAnimFinished(box); });
    if (platform::Text* text = m_prizeAmount.Get()) text->SetText(std::to_string(coins));
    parent.AddToPrizeMoney(coins);
    PrizeSounds::PlayOnce(&TBAudio::AudioSoundList::PrizeBoxCoins);
}

// An open chest ignores the call, so the shake cannot replace its opening animation.
void PrizeBoxCell::Wiggle() {
    if (m_isOpen) return;
    TBCore::UI::UIAnimator* anim = m_anim.Get();
    if (anim == nullptr) return;
    platform::Ref<TBCore::UI::UIAnimator> ref(anim);
    anim->PlayAnimation(ANIM_IDLE_SHAKE, [ref] {
        if (ref) ref->PlayAnimation(ANIM_DEFAULT);
    });
}

}  // namespace TBGameplay
