// The pop-up that pays the coins earned while the player was away: the
// offline rate for the whole minutes away, collected as they are or doubled
// or tripled through the reward buttons. At most one exists at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/events/Event.h"
#include "core/ui/PopUpBase.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBGameplay {

class OfflineEarningsPopUp : public platform::Cloneable<OfflineEarningsPopUp, TBCore::UI::PopUpBase> {
public:
    using VideoRewardButtonSettings = TBGameSettings::GameSettings::GameSettings::VideoRewardButtonSettings;
    using ButtonTypePressed = VideoEarningsButtons::ButtonTypePressed;
    using LongEvent = TBCore::Events::Event<int64_t>;

    static constexpr const char* kTypeName = "TBGameplay.OfflineEarningsPopUp";
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Popups/OfflineEarningsPopUp";

    static bool IsShowing() { return s_isShowing; }

    // Coins earned while away, after each payment into the bank: the amount
    // on collecting, the multiplier's extra after a finished advert.
    static LongEvent& EarningsPaid;

    // Pays the rate, rounded to a whole number of coins (halves to even), per
    // whole minute of seconds. Without settings or reward buttons only the
    // plain continue control collects.
    void Configure(int seconds, float earningsPerMinute, std::shared_ptr<const VideoRewardButtonSettings> settings);
    // The plain continue control: collect.
    void OnContinueButtonPressed();

    int GetAmount() const { return m_amount; }

    void Awake() override;
    void OnDestroy() override;
    std::string GetTypeName() const override { return kTypeName; }

    OfflineEarningsPopUp() = default;
    OfflineEarningsPopUp(const OfflineEarningsPopUp& other);
    static constexpr auto References() {
        return platform::ReferenceList(&OfflineEarningsPopUp::m_amountUI, &OfflineEarningsPopUp::m_earningsButtons,
                                       &OfflineEarningsPopUp::m_continueButton);
    }

    // Set by the template.
    platform::Ref<platform::Text> m_amountUI;
    std::string m_earnedAmountFormat = "#,##0";
    platform::Ref<VideoEarningsButtons> m_earningsButtons;
    std::string m_symbol = "$";
    // Optional: the plain continue control, shown only when the reward
    // buttons are not in use, so it never bypasses their collect delay.
    platform::Ref<platform::GameObject> m_continueButton;

private:
    static int AmountFor(int seconds, float earningsPerMinute);
    void OnButtonSelection(ButtonTypePressed type);
    // Runs after a finished advert, possibly once the pop-up is gone.
    static void OnVideoSuccess(int amount, int multiplier);
    void Collect();
    void ShowControls(bool rewardButtons);

    int m_amount = 0;
    bool m_collected = false;

    static inline bool s_isShowing = false;
};

}  // namespace TBGameplay
