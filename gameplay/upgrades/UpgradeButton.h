// The button that buys the next level of one named upgrade with coins. It
// shows the upgrade's name, level, value and cost, is disabled while the
// player cannot pay, shows a max look at a visible cap, points a hint arrow
// at an affordable upgrade, and after repeated showings without enough
// coins (or right after a purchase that leaves the next level out of reach)
// offers the level for a rewarded advert instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/events/Subscription.h"
#include "core/ui/UIAnimator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"
#include "platform/ui/Selectables.h"

namespace TBGameplay {

class UpgradeButton : public platform::Cloneable<UpgradeButton> {
public:
    enum class CostType : int { MONEY = 0, VIDEO = 1 };

    static constexpr const char* kTypeName = "TBGameplay.UpgradeButton";
    static constexpr const char* ANIM_DEFAULT = "Default";
    static constexpr const char* ANIM_VIDEOREWARD = "VideoReward";
    static constexpr const char* ANIM_DISABLED = "Disabled";
    static constexpr const char* ANIM_MAX = "Max";
    static constexpr const char* ANIM_PRESS = "Press";
    static constexpr const char* MAX_TEXT_KEY = "UpgradeButtons.Max";
    static constexpr const char* DEFAULT_COST_FORMAT = "#,##0";
    static constexpr float VFX_PRESS_SPAWN_TIME = 1.0f;

    UpgradeButton() = default;
    // A copy has the template fields only; it listens on its own once awake.
    UpgradeButton(const UpgradeButton& other);

    // Bound to m_button: the advert for a standing free offer, else coins.
    void OnPressed();
    void OnReEnable() { UpdateUI(); }
    // "Press", then the default state.
    void PlayPressAnim();

    CostType GetCostType() const { return m_costType; }
    int64_t GetUpgradeCost() const { return m_upgradeCost; }

    void Awake() override;
    void Start() override;

    static constexpr auto References() {
        return platform::ReferenceList(&UpgradeButton::m_level, &UpgradeButton::m_cost, &UpgradeButton::m_name,
                                       &UpgradeButton::m_button, &UpgradeButton::m_value,
                                       &UpgradeButton::m_FTUEUpgradeArrow, &UpgradeButton::m_uiAnimator);
    }

    // Set by the template.
    std::string m_levelString = "Level {0}";
    platform::Ref<platform::Text> m_level;
    platform::Ref<platform::Text> m_cost;
    platform::Ref<platform::Text> m_name;
    platform::Ref<platform::Button> m_button;
    // The registered upgrade name.
    std::string m_type;
    platform::Ref<platform::Text> m_value;
    platform::Ref<platform::GameObject> m_FTUEUpgradeArrow;
    platform::Ref<TBCore::UI::UIAnimator> m_uiAnimator;
    // Template path of the purchase effect; empty for none.
    std::string m_onPressVFX;
    // Empty means DEFAULT_COST_FORMAT.
    std::string m_costValueFormat;

private:
    void TrySetUpVideoReward();
    void UpdateUI();
    void UpdateHintArrow(bool affordable);
    void ShowMaxLook();
    void CoinPurchase();
    void VideoPurchase();
    void OpenFreeOffer();
    void PlayDefaultState(bool affordable);
    void SpawnPressVFX();
    void OnGameStarted();
    // Runs even when the button is gone: the level is paid for by the advert.
    static void OnVideoSuccess(platform::Ref<UpgradeButton> button, std::string type);
    void AfterVideoUpgrade();

    bool Affordable() const;
    bool AtVisibleCap() const;
    void SetInteractable(bool interactable);
    void PlayAnimation(const std::string& state);
    platform::Routine DestroyAfter(platform::Ref<platform::GameObject> effect, float seconds);

    int64_t m_upgradeCost = 0;
    CostType m_costType = CostType::MONEY;
    TBCore::Events::Subscription m_onMoneyChanged;
    TBCore::Events::Subscription m_onGameStarted;
};

}  // namespace TBGameplay
