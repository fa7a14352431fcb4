// The player's coins: one signed 64-bit balance, saved at every change,
// reported to analytics and announced to listeners with the new balance.
// Main thread only; listeners run inside the change.
#pragma once

#include <cstdint>
#include <string>

#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

class SimpleBank : public TBCore::Utils::MonoSingleton<SimpleBank> {
public:
    using LongEvent = TBCore::Events::Event<int64_t>;

    static constexpr const char* kTypeName = "TBGameplay.SimpleBank";
    static constexpr const char* ADD_MONEY_DESCRIPTION = "add_money";
    static constexpr const char* PURCHASE_DESCRIPTION = "purchase";
    static constexpr const char* OVERRIDE_DESCRIPTION = "override";

    // After every change, with the new balance.
    static LongEvent& MoneyValueChanged;

    // Loads the saved balance and announces it.
    void Init() override;

    int64_t Money() const { return m_money; }
    // Any sign; AddMoney(0) is a plain refresh of saves and listeners.
    void AddMoney(int64_t money);
    // False, with nothing changed, when the balance does not cover cost.
    bool Purchase(int64_t cost);
    void OverrideMoney(int64_t money);
    bool CanAfford(int64_t cost) const { return m_money >= cost; }

    static void SendMoneyValueChanged(int64_t newValue);

private:
    void Save() const;
    void SendTransaction(int64_t amount, const std::string& description) const;

    int64_t m_money = 0;
};

}  // namespace TBGameplay
