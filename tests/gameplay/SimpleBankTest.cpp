// The coin bank: signed 64-bit arithmetic, the saved balance, the analytics
// record and the listeners of every change, and a refused purchase that
// changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/tamble/Tamble.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "tests/gameplay/BankWorld.h"

namespace {

using TBGameplay::SimpleBank;
using toolkittest::Transaction;

// Drives the bank through its single instance and checks each change from four sides: the balance,
// the listeners, the recorded transactions and the saved value. The bank loads its balance and
// announces it on first access, so the order of seeding, subscribing and calling Bank() matters in
// these tests.
constexpr const char* MONEY_KEY = BucketGameplaySubmodule::SIMPLE_BANK_MONEY;
constexpr const char* SOFT = "soft_currency";

class SimpleBankTest : public ::testing::Test {
protected:
    SimpleBank& Bank() { return *SimpleBank::Instance(); }

    // Saves and reads back through a reload, so the value comes from storage. A missing entry
    // gives -1, which can't be mistaken for a balance of 0.
    int64_t SavedBalance() {
        Tamble::Save();
        return m_world.Reload()->GetLong(MONEY_KEY, "", -1);
    }

    toolkittest::BankWorld m_world;
};

TEST_F(SimpleBankTest, StartsFromTheSavedBalanceAndAnnouncesIt) {
    Tamble::SetLong(MONEY_KEY, 9'000'000'000);
    std::vector<int64_t> heard;
    auto token = SimpleBank::MoneyValueChanged.Subscribe([&](int64_t b) { heard.push_back(b); });
    EXPECT_EQ(Bank().Money(), 9'000'000'000);
    EXPECT_EQ(heard, std::vector<int64_t>{9'000'000'000});
    EXPECT_TRUE(m_world.Transactions().empty());
}

TEST_F(SimpleBankTest, EveryChangeIsSavedRecordedAndAnnounced) {
    std::vector<int64_t> heard;
    // Creates the bank before subscribing, so its opening announcement isn't among the values
    // heard.
    Bank();
    auto token = SimpleBank::MoneyValueChanged.Subscribe([&](int64_t b) { heard.push_back(b); });

    Bank().AddMoney(500);
    EXPECT_TRUE(Bank().Purchase(200));
    Bank().AddMoney(0);
    Bank().OverrideMoney(42);

    EXPECT_EQ(Bank().Money(), 42);
    EXPECT_EQ(heard, (std::vector<int64_t>{500, 300, 300, 42}));
    // Each row holds the currency, the amount, the balance afterwards and the reason. An override
    // records the new balance as its amount: 42, not the difference of -258 from 300.
    const std::vector<Transaction> expected = {
        {SOFT, 500, 500, "add_money"},
        {SOFT, -200, 300, "purchase"},
        {SOFT, 0, 300, "add_money"},
        {SOFT, 42, 42, "override"},
    };
    EXPECT_EQ(m_world.Transactions(), expected);
    EXPECT_EQ(SavedBalance(), 42);
}

TEST_F(SimpleBankTest, PurchaseOfExactlyTheBalanceSucceedsAndOneMoreChangesNothing) {
    Bank().AddMoney(100);
    EXPECT_TRUE(Bank().CanAfford(100));
    EXPECT_FALSE(Bank().CanAfford(101));

    int heard = 0;
    auto token = SimpleBank::MoneyValueChanged.Subscribe([&](int64_t) { ++heard; });
    EXPECT_FALSE(Bank().Purchase(101));
    EXPECT_EQ(Bank().Money(), 100);
    EXPECT_EQ(heard, 0);
    // The one transaction is the opening deposit; the refused purchase left no record.
    EXPECT_EQ(m_world.Transactions().size(), 1u);

    EXPECT_TRUE(Bank().Purchase(100));
    EXPECT_EQ(Bank().Money(), 0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(SavedBalance(), 0);
}

TEST_F(SimpleBankTest, BalancesBeyondThirtyTwoBitsAndBelowZeroAreKept) {
    // Widened before multiplying, as the product, 8,589,934,588, would overflow 32 bits.
    const int64_t big = int64_t{std::numeric_limits<int32_t>::max()} * 4;
    Bank().AddMoney(big);
    EXPECT_TRUE(Bank().Purchase(big - 1));
    EXPECT_EQ(Bank().Money(), 1);
    Bank().AddMoney(-51);
    EXPECT_EQ(Bank().Money(), -50);
    // Even a price of 0 is refused, since -50 is below it.
    EXPECT_FALSE(Bank().Purchase(0));
    EXPECT_EQ(SavedBalance(), -50);
}

TEST_F(SimpleBankTest, RaisingWithoutListenersDoesNothing) {
    // Announces 7 without storing it: the balance after the deposit is 7, not 14.
    SimpleBank::SendMoneyValueChanged(7);
    Bank().AddMoney(7);
    EXPECT_EQ(Bank().Money(), 7);
}

}  // namespace
