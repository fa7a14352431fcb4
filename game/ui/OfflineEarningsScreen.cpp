/*
 * Configure stores the amount that collecting later pays, so it must run before the button is
 * pressed; until then the amount is 0.
 */
#include "game/ui/OfflineEarningsScreen.h"

#include <cstdint>

#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonValue.h"
#include "gameplay/bank/SimpleBank.h"

void OfflineEarningsScreen::Configure(int amount) {
    m_amount = amount;
    if (platform::Text* text = m_amountUI.Get()) {
        // For example, 12500 shows as "$12,500".
        text->SetText("$" + TBCore::Utils::Format::Value(TBCore::Utils::JsonValue(amount), AMOUNT_FORMAT));
    }
}

void OfflineEarningsScreen::OnCollectPressed() {
    UpdateBank(m_amount);
    Close();
}

void OfflineEarningsScreen::UpdateBank(int amount) {
    if (amount <= 0) return;
    if (TBGameplay::SimpleBank* bank = TBGameplay::SimpleBank::Instance()) bank->AddMoney(static_cast<int64_t>(amount));
}
