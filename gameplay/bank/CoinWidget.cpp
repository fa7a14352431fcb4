#include "gameplay/bank/CoinWidget.h"

#include <algorithm>

#include "core/tamble/Tamble.h"
#include "gameplay/bank/SimpleBank.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

CoinWidget::CoinWidget(const CoinWidget& other)
    : Cloneable(other),
      m_currentMoney(other.m_currentMoney),
      m_currencySuffix(other.m_currencySuffix),
      m_currencyPrefix(other.m_currencyPrefix),
      m_valueInterpSpeed(other.m_valueInterpSpeed),
      m_valueDelay(other.m_valueDelay),
      m_localised(other.m_localised) {}

void CoinWidget::SetValue(int64_t newValue, bool animate) {
    if (animate) {
        OnMoneyChanged(newValue);
        return;
    }
    m_followValue = newValue;
    m_value = newValue;
    Refresh();
}

void CoinWidget::Awake() {
    m_valueInterpSpeed = std::max(m_valueInterpSpeed, 1);
    m_onMoneyChanged = SimpleBank::MoneyValueChanged.Subscribe([this](int64_t balance) { OnMoneyChanged(balance); });
    SimpleBank* bank = SimpleBank::Instance();
    m_value = bank == nullptr ? 0 : bank->Money();
    m_followValue = m_value;
    Refresh();
}

// Deactivation stops routines, so counting resumes with every activation;
// a disabled component keeps its routine, which must not run twice.
void CoinWidget::OnEnable() {
    StopRoutine(m_counting);
    m_counting = StartRoutine(CountTowardValue());
}

void CoinWidget::OnMoneyChanged(int64_t balance) {
    if (balance == m_value) return;
    // The display jumps to the previous target and counts from there.
    m_followValue = m_value;
    m_value = balance;
    Refresh();
}

void CoinWidget::CountStep() {
    if (m_followValue == m_value) return;
    const int64_t difference = m_value - m_followValue;
    // A divisor set below 1 after Awake still never divides by zero.
    int64_t step = difference / std::max(m_valueInterpSpeed, 1);
    if (step == 0) step = difference > 0 ? 1 : -1;
    m_followValue += step;
    Refresh();
}

void CoinWidget::Refresh() {
    platform::Text* text = m_currentMoney.Get();
    if (text == nullptr) return;
    if (m_localised) {
        text->SetText(Tamble::GetLocalisedText(MONEY_FORMAT, {TBCore::Utils::JsonValue(m_followValue)}));
    } else {
        text->SetText(m_currencyPrefix + std::to_string(m_followValue) + m_currencySuffix);
    }
}

platform::Routine CoinWidget::CountTowardValue() {
    while (true) {
        auto wait = platform::WaitForSeconds{m_valueDelay};
        co_await wait;
        CountStep();
    }
}

}  // namespace TBGameplay
