// An exact decimal amount, such as a store price ("0.99"): an integer count
// of units of 10^-scale, so "0.99" is 99 at scale 2. Prices keep every digit
// they were given; equal amounts written with different scales ("1.5",
// "1.50") compare equal.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TBCore::Utils {

class Decimal {
public:
    // At most this many digits in all, so every amount fits in 64 bits.
    static constexpr int MAX_DIGITS = 18;

    // Zero.
    constexpr Decimal() = default;
    static Decimal FromInteger(int64_t units);

    // "-12.340": an optional minus sign, digits, and an optional point
    // followed by digits; no blanks, exponents or group separators. None for
    // anything else, or for more than MAX_DIGITS digits.
    static std::optional<Decimal> Parse(std::string_view text);

    // The nearest double.
    double ToDouble() const;
    // The digits as parsed: "0.99", "1.50", "-3"; zero is "0" at its scale.
    std::string ToString() const;

    int64_t GetUnscaled() const { return m_unscaled; }
    int GetScale() const { return m_scale; }

    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    constexpr Decimal(int64_t unscaled, int scale) : m_unscaled(unscaled), m_scale(scale) {}

    int64_t m_unscaled = 0;
    int m_scale = 0;
};

}  // namespace TBCore::Utils
