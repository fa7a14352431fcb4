// An upgrade definition on its own: the cost and value curves, the caps and
// the formatted texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "gameplay/upgrades/UpgradeData.h"

namespace {

using TBGameplay::UpgradeCost;
using TBGameplay::UpgradeData;
using TBGameplay::UpgradeLevelCap;
using TBGameplay::UpgradeValue;

// The costs that overflow are expected to land exactly here. Linear(kMax - 5, 10.0f) at level 1
// would need kMax + 5, which an unchecked signed addition could not hold.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// With both flags false the curve is linear. The manual table is empty by default, and an empty
// table leaves the curve in charge, so the three curve helpers below need not mention it.
UpgradeCost Cost(bool exponential, bool quadratic, int64_t initial, float increase,
                 std::vector<float> manual = {}) {
    UpgradeCost cost;
    cost.exponential = exponential;
    cost.quadratic = quadratic;
    cost.initialValue = initial;
    cost.increaseValue = increase;
    cost.manualEntry = std::move(manual);
    return cost;
}
UpgradeCost Linear(int64_t initial, float increase) { return Cost(false, false, initial, increase); }
UpgradeCost Exponential(int64_t initial, float increase) { return Cost(true, false, initial, increase); }
UpgradeCost Quadratic(int64_t initial, float increase) { return Cost(false, true, initial, increase); }
// Over an exponential 1 x 2^level.
UpgradeCost ManualCost(std::vector<float> table) { return Cost(true, false, 1, 2.0f, std::move(table)); }

// Mirrors Cost, but the initial value is a float here, so a value can start at 1.5 while a cost
// starts at a whole number.
UpgradeValue Value(bool exponential, bool quadratic, float initial, float increase, std::vector<float> manual = {}) {
    UpgradeValue value;
    value.exponential = exponential;
    value.quadratic = quadratic;
    value.initialValue = initial;
    value.increaseValue = increase;
    value.manualEntry = std::move(manual);
    return value;
}

// The two flags are independent inputs, which lets the tests build the odd pair of an internal cap
// without isCapped.
UpgradeLevelCap Cap(bool isCapped, bool cappedInternal, int maxLevel) {
    UpgradeLevelCap cap;
    cap.isCapped = isCapped;
    cap.cappedInternal = cappedInternal;
    cap.maxLevel = maxLevel;
    return cap;
}

// Leaves the value and the level cap at their defaults, so a cost case depends on nothing but the
// cost object.
UpgradeData WithCost(UpgradeCost cost) {
    UpgradeData data;
    data.SetUpgradeCostObject(std::move(cost));
    return data;
}

// One row of a cost table: GetCost(level) on a definition holding this cost must equal expected
// exactly.
struct CostCase {
    const char* name;
    UpgradeCost cost;
    int level;
    int64_t expected;
};

// A linear cost rounds its step to a whole number first, halves going to the even neighbour, and
// only then multiplies: step 2.5 becomes 2, so level 3 costs 100 + 2 x 3 = 106, where rounding the
// total of 107.5 would give another price. The other curves compute in full and drop the fraction
// at the end: 0.25 x 9 + 1 = 3.25 gives 3.
TEST(UpgradeData, CostCurves) {
    // The 1.55 row is sensitive to precision. As a float, 1.55 lies slightly below its decimal
    // value, so an exact product with 100 would truncate to 154; the expected 155 fits a product
    // rounded to float before truncation.
    const CostCase cases[] = {
        {"linear at level 0 is the initial value", Linear(100, 2.5f), 0, 100},
        {"linear step 2.5 rounds to 2", Linear(100, 2.5f), 3, 106},
        {"linear step 3.5 rounds to 4", Linear(100, 3.5f), 3, 112},
        {"linear step 2.6 rounds to 3", Linear(100, 2.6f), 2, 106},
        {"linear negative step -1.5 rounds to -2", Linear(100, -1.5f), 3, 94},
        {"exponential 100 x 1.5^2", Exponential(100, 1.5f), 2, 225},
        {"exponential at level 0", Exponential(100, 1.5f), 0, 100},
        {"exponential truncates toward zero", Exponential(100, 1.55f), 1, 155},
        {"quadratic 10 x 3^2 + 50", Quadratic(50, 10.0f), 3, 140},
        {"quadratic truncates 0.25 x 9 + 1", Quadratic(1, 0.25f), 3, 3},
        {"a manual table wins over the curve", ManualCost({10, 20, 30.9f}), 0, 10},
        {"a manual entry is truncated", ManualCost({10, 20, 30.9f}), 2, 30},
        {"past the manual table reads its last entry", ManualCost({10, 20, 30}), 7, 30},
        {"an empty manual table leaves the curve", ManualCost({}), 3, 8},
    };
    for (const CostCase& c : cases) EXPECT_EQ(WithCost(c.cost).GetCost(c.level), c.expected) << c.name;
}

// Settings are outside input: costs past the 64-bit range stop at its end
// instead of wrapping round or converting out of range.
TEST(UpgradeData, CostsPastTheRangeStopAtItsEnd) {
    // Each row overflows at a different step: the final sum, the product (1e18 x 100 is beyond
    // about 9.2e18), or the step itself before any multiplication. In the last row 0 x infinity is
    // not a number, which fails every ordered comparison, so a plain range check would let it
    // through; it has to end at kMax.
    const CostCase cases[] = {
        {"linear sum past the range", Linear(kMax - 5, 10.0f), 1, kMax},
        {"linear product past the range", Linear(0, 1e18f), 100, kMax},
        {"linear product below the range", Linear(0, -1e18f), 100, std::numeric_limits<int64_t>::min()},
        {"linear step past the range", Linear(0, 1e30f), 1, kMax},
        {"exponential to infinity", Exponential(1'000'000'000'000'000'000, 1e10f), 5, kMax},
        {"quadratic past the range", Quadratic(0, 1e30f), 3, kMax},
        {"not a number is never free", Exponential(0, std::numeric_limits<float>::infinity()), 1, kMax},
    };
    for (const CostCase& c : cases) EXPECT_EQ(WithCost(c.cost).GetCost(c.level), c.expected) << c.name;
}

// A negative level reaching a manual table reads its first entry.
TEST(UpgradeData, ANegativeLevelReadsTheFirstManualEntry) {
    // Together with the row that reads past the table's end, this pins the index at both ends:
    // level -1 gives 10 and not a read before the first element.
    EXPECT_EQ(WithCost(ManualCost({10, 20})).GetCost(-1), 10);
}

// The field capped is passed as the second argument of GetValue and decides whether an internal
// cap may hold the value back.
struct ValueCase {
    const char* name;
    UpgradeValue value;
    UpgradeLevelCap cap;
    int level;
    bool capped;
    float expected;
};

// With both curve flags set the exponential must win: 1 x 3^2 = 9, whereas the quadratic would
// give 3 x 4 + 1 = 13 or, without its initial value, 12.
TEST(UpgradeData, ValueCurvesAndCaps) {
    const UpgradeValue linear = Value(false, false, 10.0f, 1.0f);
    // Freezing takes both flags and a capped read. At level 8 the linear value is then read at
    // level 5, 10 + 5 = 15; drop either flag or ask uncapped and it is 10 + 8 = 18.
    const UpgradeLevelCap internalCap = Cap(true, true, 5);
    const UpgradeLevelCap visibleCap = Cap(true, false, 5);
    const UpgradeLevelCap unflaggedInternal = Cap(false, true, 5);
    const ValueCase cases[] = {
        {"linear", Value(false, false, 1.5f, 0.5f), {}, 4, true, 3.5f},
        {"exponential", Value(true, false, 2.0f, 2.0f), {}, 3, true, 16.0f},
        {"quadratic", Value(false, true, 1.0f, 0.5f), {}, 3, true, 5.5f},
        {"exponential wins over quadratic", Value(true, true, 1.0f, 3.0f), {}, 2, true, 9.0f},
        {"manual table past its end", Value(false, false, 9.0f, 0.0f, {1, 2, 3}), {}, 5, true, 3.0f},
        {"internal cap freezes the value", linear, internalCap, 8, true, 15.0f},
        {"internal cap below the cap", linear, internalCap, 4, true, 14.0f},
        {"internal cap, uncapped read", linear, internalCap, 8, false, 18.0f},
        {"visible cap does not freeze the value", linear, visibleCap, 8, true, 18.0f},
        {"internal without isCapped does not freeze", linear, unflaggedInternal, 8, true, 18.0f},
    };
    for (const ValueCase& c : cases) {
        UpgradeData data;
        data.SetUpgradeValueObject(c.value);
        data.SetUpgradeLevelCapObject(c.cap);
        EXPECT_FLOAT_EQ(data.GetValue(c.level, c.capped), c.expected) << c.name;
    }
}

struct CapCase {
    const char* name;
    UpgradeLevelCap cap;
    int level;
    bool atCap;
};

// Here the internal flag works the other way round: a cap blocks buying only when isCapped is set
// and cappedInternal is not. The test is "at or past", so level 6 with a cap of 5 still counts as
// capped.
TEST(UpgradeData, OnlyAVisibleCapStopsBuying) {
    const CapCase cases[] = {
        {"visible cap below it", Cap(true, false, 5), 4, false},
        {"visible cap at it", Cap(true, false, 5), 5, true},
        {"visible cap past it", Cap(true, false, 5), 6, true},
        {"internal cap past it", Cap(true, true, 5), 8, false},
        {"no cap", Cap(false, false, 5), 100, false},
    };
    for (const CapCase& c : cases) {
        UpgradeData data;
        data.SetUpgradeLevelCapObject(c.cap);
        EXPECT_EQ(data.IsAtLevelCap(c.level), c.atCap) << c.name;
    }
}

// The first half relies on the default formats, which put a dollar sign before the cost and an s
// after the value.
TEST(UpgradeData, FormattedTextsUseTheFormatsAndTheUncappedValue) {
    UpgradeData data;
    EXPECT_EQ(data.GetName(false), "override me");
    data.SetUpgradeCostObject(Linear(1'234'567, 0.0f));
    data.SetUpgradeValueObject(Value(false, false, 10.0f, 0.5f));
    data.SetUpgradeLevelCapObject(Cap(true, true, 5));
    EXPECT_EQ(data.GetCostFormatted(0, "#,##0", false), "$1,234,567");
    EXPECT_EQ(data.GetCostFormatted(0, "", false), "$1234567");
    // The internal cap of 5 would give 10 + 0.5 x 5 = 12.5; the text shows level 8 uncapped, 10 +
    // 0.5 x 8 = 14.
    EXPECT_EQ(data.GetValueFormatted(8, false), "14s");
    EXPECT_EQ(data.GetValueFormatted(1, false), "10.5s");

    data.SetCostFormatString("{0} coins");
    // The benefit format carries its own number format, N1, so 10.5 keeps one decimal. The cost
    // format has a bare {0} and takes its digits from the format passed to GetCostFormatted.
    data.SetBenefitFormatString("+{0:N1}/min");
    data.SetName("Power");
    EXPECT_EQ(data.GetCostFormatted(0, "N0", false), "1,234,567 coins");
    EXPECT_EQ(data.GetValueFormatted(1, false), "+10.5/min");
    EXPECT_EQ(data.GetName(false), "Power");

    // Content formats are outside input: a broken one is kept as written.
    data.SetCostFormatString("{1}");
    // The cost fills placeholder 0, so {1} has nothing to refer to; the text must come back
    // unchanged instead of raising an error.
    EXPECT_EQ(data.GetCostFormatted(0, "#,##0", false), "{1}");
}

}  // namespace
