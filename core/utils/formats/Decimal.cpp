/*
 * Reads and writes decimal text without passing through binary fractions, by keeping a signed
 * 64-bit count and a scale. Comparison brings both counts to the larger scale in 128 bits, so
 * differently written amounts can be ordered exactly. Conversion to double is one division, done
 * only when a caller asks for it.
 */
#include "core/utils/formats/Decimal.h"


namespace TBCore::Utils {

namespace {

constexpr __int128 Pow10(int exponent) {
    __int128 result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

constexpr double Pow10Double(int exponent) {
    double result = 1.0;
    for (int i = 0; i < exponent; ++i) result *= 10.0;
    return result;
}

}  // namespace

Decimal Decimal::FromInteger(int64_t units) { return Decimal(units, 0); }

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int64_t unscaled = 0;
    int digits = 0;
    int scale = 0;
    bool seenPoint = false;
    bool digitBeforePoint = false;
    bool digitAfterPoint = false;
    for (const char c : text) {
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        // Leading zeros count toward the limit too. Checking before the multiplication keeps
        // `unscaled` below 10^18, which fits in int64_t.
        if (++digits > MAX_DIGITS) return std::nullopt;
        unscaled = unscaled * 10 + (c - '0');
        if (seenPoint) {
            ++scale;
            digitAfterPoint = true;
        } else {
            digitBeforePoint = true;
        }
    }
    // "5." and ".5" are not prices anyone writes; "-" and "" are not numbers.
    if (!digitBeforePoint || (seenPoint && !digitAfterPoint)) return std::nullopt;
    return Decimal(negative ? -unscaled : unscaled, scale);
}

double Decimal::ToDouble() const {
    // Both operands are exact below 2^53 and 10^22, so the quotient is the
    // correctly rounded value.
    return static_cast<double>(m_unscaled) / Pow10Double(m_scale);
}

std::string Decimal::ToString() const {
    // Adding one before negating avoids overflow for the smallest int64_t, which FromInteger
    // accepts.
    const uint64_t magnitude =
        m_unscaled < 0 ? static_cast<uint64_t>(-(m_unscaled + 1)) + 1 : static_cast<uint64_t>(m_unscaled);
    std::string digits = std::to_string(magnitude);
    // Pads until a digit stands before the point: 5 at scale 2 becomes "005" and then "0.05".
    if (static_cast<int>(digits.size()) <= m_scale) {
        digits.insert(0, static_cast<size_t>(m_scale) + 1 - digits.size(), '0');
    }
    if (m_scale > 0) digits.insert(digits.size() - static_cast<size_t>(m_scale), ".");
    return m_unscaled < 0 ? "-" + digits : digits;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    // A parsed scale is at most 17, since one of the 18 digits must precede the point, so the
    // product fits in 128 bits. For "1.5" and "1.50" this compares 15 * 10 with 150 * 1.
    const __int128 left = static_cast<__int128>(a.m_unscaled) * Pow10(scale - a.m_scale);
    const __int128 right = static_cast<__int128>(b.m_unscaled) * Pow10(scale - b.m_scale);
    return left <=> right;
}

}  // namespace TBCore::Utils
