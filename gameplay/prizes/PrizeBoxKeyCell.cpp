/*
 * Shows, hides and animates one key icon; using a key only deactivates its game object, so ShowKey
 * can bring the same icon back.
 */
#include "gameplay/prizes/PrizeBoxKeyCell.h"

#include <utility>

#include "gameplay/prizes/AnimationWait.h"
#include "gameplay/prizes/PrizeSounds.h"
#include "platform/objects/GameObject.h"

namespace TBGameplay {

void PrizeBoxKeyCell::UseKey() { GetGameObject().SetActive(false); }

void PrizeBoxKeyCell::ShowKey() { GetGameObject().SetActive(true); }

void PrizeBoxKeyCell::PlayRewardedAnim(std::function<void()> callBack) {
    // The callback moves into the closure because it has to outlive this call; an empty one is
    // skipped, and the sound still plays.
    AnimationWait::Play(m_anim.Get(), KEY_AWARDED, *this, [callBack = std::move(callBack)] {
        PrizeSounds::PlayOnce(&TBAudio::AudioSoundList::PrizeBoxKeyUnlocked);
        if (callBack) callBack();
    });
}

void PrizeBoxKeyCell::PlayLockedAnim() { Play(KEY_LOCKED); }

void PrizeBoxKeyCell::PlayUnlockedAnim() { Play(KEY_UNLOCKED); }

void PrizeBoxKeyCell::Play(const char* state) {
    if (TBCore::UI::UIAnimator* anim = m_anim.Get()) anim->PlayAnimation(state);
}

}  // namespace TBGameplay
