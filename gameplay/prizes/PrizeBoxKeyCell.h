// One key icon of a prize-box turn, also used for the results' key row.
#pragma once

#include <functional>

#include "core/ui/UIAnimator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class PrizeBoxKeyCell : public platform::Cloneable<PrizeBoxKeyCell> {
public:
    static constexpr const char* kTypeName = "TBGameplay.PrizeBoxKeyCell";
    static constexpr const char* KEY_AWARDED = "PrizeChest-KeyAwarded";
    static constexpr const char* KEY_LOCKED = "PrizeChest-KeyLocked";
    static constexpr const char* KEY_UNLOCKED = "PrizeChest-KeyUnlocked";
    static constexpr const char* KEY_IDLE = "PrizeChest-KeyIdle";

    platform::Ref<TBCore::UI::UIAnimator> m_anim;

    void UseKey();
    void ShowKey();
    // Plays the award, then the key sound, then calls callBack (also when
    // the award cannot play).
    void PlayRewardedAnim(std::function<void()> callBack);
    void PlayLockedAnim();
    void PlayUnlockedAnim();

    static constexpr auto References() { return platform::ReferenceList(&PrizeBoxKeyCell::m_anim); }

private:
    void Play(const char* state);
};

}  // namespace TBGameplay
