// The coin display: a text that counts toward the bank's balance, a share of
// the remaining distance per step and single coins at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/events/Subscription.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"

namespace TBGameplay {

class CoinWidget : public platform::Cloneable<CoinWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.CoinWidget";
    static constexpr const char* MONEY_FORMAT = "Generic.MoneyFormat";

    CoinWidget() = default;
    // A copy listens on its own once awake.
    CoinWidget(const CoinWidget& other);

    // Shows the balance at once with animate false; counts toward it with
    // animate true.
    void SetValue(int64_t newValue, bool animate);
    int64_t GetShownValue() const { return m_followValue; }

    void Awake() override;
    void OnEnable() override;

    static constexpr auto References() { return platform::ReferenceList(&CoinWidget::m_currentMoney); }

    // Set by the template.
    platform::Ref<platform::Text> m_currentMoney;
    std::string m_currencySuffix;
    std::string m_currencyPrefix;
    // Divisor of each counting step; at least 1.
    int m_valueInterpSpeed = 4;
    // Seconds of game time between counting steps.
    float m_valueDelay = 0.03f;
    bool m_localised = false;

private:
    void OnMoneyChanged(int64_t balance);
    void CountStep();
    void Refresh();
    platform::Routine CountTowardValue();

    int64_t m_value = 0;
    int64_t m_followValue = 0;
    TBCore::Events::Subscription m_onMoneyChanged;
    platform::RoutineHandle m_counting;
};

}  // namespace TBGameplay
