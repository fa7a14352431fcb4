/*
 * Checks a decimal number type that keeps the digits it was written with. Text goes in through
 * Parse, which answers nothing for a form it refuses, and comes back as text or as a double.
 * Comparisons go by value, so the number of decimals written makes no difference.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/utils/formats/Decimal.h"

namespace {

using TBCore::Utils::Decimal;

// One text with its expected outcome. The limit is 18 digits, and a leading zero counts:
// "0.000000000000000001" has one digit before the point and 18 after it, 19 in all, and is
// refused.
struct ParseCase {
    const char* text;
    std::optional<std::string> expectText;  // none: refused
    double expectDouble = 0.0;
};

const ParseCase kParseCases[] = {
    {"0.99", "0.99", 0.99},
    {"1.50", "1.50", 1.5},
    {"-3", "-3", -3.0},
    {"0", "0", 0.0},
    {"0.000", "0.000", 0.0},
    {"123456789012345678", "123456789012345678", 123456789012345678.0},
    {"0.000000000000000001", std::nullopt},  // 19 digits
    {"1234567890123456789", std::nullopt},
    {"", std::nullopt},
    {"-", std::nullopt},
    {".5", std::nullopt},
    {"5.", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e3", std::nullopt},
    {" 1", std::nullopt},
    {"+1", std::nullopt},
    {"1,99", std::nullopt},
};

TEST(Decimal, ParsesPlainDecimalTextAndWritesItBackWithItsDigits) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> parsed = Decimal::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.expectText.has_value());
        // A refused text has nothing further to check; the assertion above has already compared
        // the outcome with the expected one.
        if (!parsed) continue;
        EXPECT_EQ(parsed->ToString(), *c.expectText);
        EXPECT_EQ(parsed->ToDouble(), c.expectDouble);
    }
}

TEST(Decimal, ComparesExactlyWhateverTheScale) {
    const auto d = [](const char* text) { return *Decimal::Parse(text); };
    EXPECT_EQ(d("1.5"), d("1.50"));
    EXPECT_EQ(d("-0"), d("0.00"));
    EXPECT_LT(d("0.99"), d("1"));
    EXPECT_LT(d("-1.01"), d("-1.001"));
    // Both numbers have the same 18 digits and differ only in where the point stands, so comparing
    // digits without the scale would call them equal.
    EXPECT_GT(d("123456789012345678"), d("12345678901234567.8"));
    EXPECT_NE(d("0.1"), d("0.10000000000000001"));
    EXPECT_EQ(Decimal::FromInteger(-7), d("-7.000"));
    EXPECT_EQ(Decimal(), d("0"));
}

// Equality is exact, with no tolerance: the result has to be the same double the compiler makes
// from the literal.
TEST(Decimal, TheDoubleIsTheNearestOneToTheDigits) {
    EXPECT_EQ(Decimal::Parse("0.1")->ToDouble(), 0.1);
    EXPECT_EQ(Decimal::Parse("4.35")->ToDouble(), 4.35);
    EXPECT_EQ(Decimal::Parse("-19.99")->ToDouble(), -19.99);
}

}  // namespace
