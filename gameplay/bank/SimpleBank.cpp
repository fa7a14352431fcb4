/*
 * Keeps the balance in m_money and takes every change through the same stages: the new value in
 * memory, then the save and the analytics record, then the listeners. The value changes first
 * because the later stages read it, and listeners come last so that they find the change complete.
 */
#include "gameplay/bank/SimpleBank.h"

#include <memory>

#include "analytics/schemas/CurrencyTransactionSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"

namespace TBGameplay {

namespace {

// constinit makes the compiler reject run-time initialisation, so the event exists before any
// dynamic initialiser runs.
constinit TBCore::Events::NeverDestroyed<SimpleBank::LongEvent> s_moneyValueChanged;

}  // namespace

SimpleBank::LongEvent& SimpleBank::MoneyValueChanged = s_moneyValueChanged.Get();

void SimpleBank::Init() {
    m_money = Tamble::GetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, 0);
    SendMoneyValueChanged(m_money);
}

void SimpleBank::AddMoney(int64_t money) {
    m_money += money;
    Save();
    SendTransaction(money, ADD_MONEY_DESCRIPTION);
    SendMoneyValueChanged(m_money);
}

bool SimpleBank::Purchase(int64_t cost) {
    // A cost equal to the balance passes: 50 coins pay for 50 and leave 0.
    if (m_money < cost) return false;
    m_money -= cost;
    SendTransaction(-cost, PURCHASE_DESCRIPTION);
    Save();
    SendMoneyValueChanged(m_money);
    return true;
}

void SimpleBank::OverrideMoney(int64_t money) {
    m_money = money;
    // The record carries the new balance as its amount, not the difference: going from 100 to 30
    // sends 30.
    SendTransaction(money, OVERRIDE_DESCRIPTION);
    Save();
    SendMoneyValueChanged(m_money);
}

void SimpleBank::SendMoneyValueChanged(int64_t newValue) {
    if (MoneyValueChanged.SubscriberCount() > 0) MoneyValueChanged.Raise(newValue);
}

void SimpleBank::Save() const { Tamble::SetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, m_money); }

void SimpleBank::SendTransaction(int64_t amount, const std::string& description) const {
    using TBAnalytics::Analytics::CurrencyTransactionSchema;
    TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics();
    // Without analytics only the record is dropped; the balance still changes.
    if (analytics == nullptr) return;
    analytics->AddEvent(std::make_shared<CurrencyTransactionSchema>(CurrencyTransactionSchema::CurrencyType::SOFT, "",
                                                                    amount, m_money, description));
}

}  // namespace TBGameplay
