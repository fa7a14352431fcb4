// An older pop-up for the coins earned while away: the amount in dollars and
// a collect button that pays it into the bank. The game shows the toolkit's
// offline-earnings pop-up instead and never opens this one.
#pragma once

#include <string>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

class OfflineEarningsScreen : public platform::Cloneable<OfflineEarningsScreen, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "OfflineEarningsScreen";
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/WhileYouWereAway";
    static constexpr const char* AMOUNT_FORMAT = "#,##0";

    // Shows "$" and the amount with grouped thousands.
    void Configure(int amount);
    // Pays the amount, then closes.
    void OnCollectPressed();
    // Pays a positive amount into the coin bank; 0 or less pays nothing.
    static void UpdateBank(int amount);

    int GetAmount() const { return m_amount; }
    std::string GetTypeName() const override { return kTypeName; }

    static constexpr auto References() {
        return platform::ReferenceList(&OfflineEarningsScreen::m_amountUI, &OfflineEarningsScreen::m_continueButton);
    }

    // Set by the template; the button's own listener calls OnCollectPressed.
    platform::Ref<platform::Text> m_amountUI;
    platform::Ref<platform::Button> m_continueButton;

private:
    int m_amount = 0;
};
