// One closed chest of the prize box: a press spends a key and opens it on
// coins or on the visit's cosmetic.
#pragma once

#include "core/ui/UIAnimator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class PopUpPrizeBox;

class PrizeBoxCell : public platform::Cloneable<PrizeBoxCell> {
public:
    static constexpr const char* kTypeName = "TBGameplay.PrizeBoxCell";
    static constexpr const char* ANIM_IDLE_SHAKE = "PrizeChestCell-IdleShake";
    static constexpr const char* ANIM_DEFAULT = "PrizeChestCell-Default";
    static constexpr const char* ANIM_CHEST_OPEN = "PrizeChestCell-ChestOpen";
    static constexpr const char* ANIM_TOP_PRIZE_OPEN = "PrizeChestCell-TopPrizeOpen";
    static constexpr const char* ANIM_CHEST_OPEN_LOOP = "PrizeChestCell-ChestOpenLoop";
    static constexpr const char* ANIM_TOP_PRIZE_LOOP = "PrizeChestCell-TopPrizeLoop";
    static constexpr const char* COSMETIC_POPUP_PATH = "Prefabs/Popups/PopUpCosmeticUnlock";
    // The value of the chest that holds the cosmetic.
    static constexpr int COSMETIC_VALUE = -1;

    platform::Ref<TBCore::UI::UIAnimator> m_anim;
    platform::Ref<platform::Text> m_prizeAmount;
    platform::Ref<platform::Image> m_prizeImage;
    // Set by the pop-up that makes the cell.
    platform::Ref<PopUpPrizeBox> m_parent;

    void OnPress();
    void Wiggle();
    void Config(PopUpPrizeBox& parent);
    bool IsOpen() const { return m_isOpen; }
    // Closed, and the pop-up has a key left in the turn.
    bool CanOpen() const;
    int GetPrizeValue() const { return m_prizeValue; }

    static constexpr auto References() {
        return platform::ReferenceList(&PrizeBoxCell::m_anim, &PrizeBoxCell::m_prizeAmount,
                                       &PrizeBoxCell::m_prizeImage);
    }

private:
    void OpenOnCosmetic(PopUpPrizeBox& parent);
    void OpenOnCoins(PopUpPrizeBox& parent, int coins);

    bool m_isOpen = false;
    int m_prizeValue = 0;
};

}  // namespace TBGameplay
