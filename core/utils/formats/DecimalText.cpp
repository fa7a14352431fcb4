/*
 * Builds a sign and two digit strings from an integer or a double, then scales and rounds by
 * moving and editing characters. The integer string has no leading zeros, and empty means zero;
 * operations that could break this trim it again, because the zero test relies on it. A double is
 * first written out in its full expansion, so rounding sees the value really stored: 2.675 is held
 * slightly below that and rounds to 2.67 at two decimals.
 */
#include "core/utils/formats/DecimalText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace TBCore::Utils {

namespace {

// A double's integer part has at most 309 digits, its expansion at most
// 1074 fraction digits.
constexpr size_t EXACT_BUFFER = 309 + 1 + 1074;

// The fraction digits of a finite value's exact expansion: as many as the
// power of two below its lowest set bit, since 2^-n ends after n places.
int ExactFractionDigits(double magnitude) {
    if (magnitude == 0.0) return 0;
    int exponent = 0;
    const double significand = std::frexp(magnitude, &exponent);
    // Scaling by 2^53 makes the significand a whole number whose trailing zero bits can be
    // counted. For 0.75 the exponent is 0 and there are 51 such bits, so `lowest` is 0 - 53 + 51 =
    // -2: two fraction digits.
    const auto bits = static_cast<uint64_t>(std::ldexp(significand, std::numeric_limits<double>::digits));
    const int lowest = exponent - std::numeric_limits<double>::digits + std::countr_zero(bits);
    return lowest < 0 ? -lowest : 0;
}

// For a text of zeros only, the search gives npos and erase clears everything, which is how zero
// becomes empty.
void TrimLeadingZeros(std::string& digits) { digits.erase(0, digits.find_first_not_of('0')); }

void TrimTrailingZeros(std::string& digits) {
    const size_t last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

// Adds one to the last digit, carrying as far as needed.
void Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached when every digit was '9' or there were none: "99" becomes "100", and an empty text
    // becomes "1".
    digits.insert(0, "1");
}

}  // namespace

DecimalText DecimalText::FromInteger(int64_t value) {
    // Unsigned subtraction gives the right magnitude even for the smallest int64_t, which has no
    // positive counterpart.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    DecimalText text = FromInteger(magnitude);
    text.negative = value < 0;
    return text;
}

DecimalText DecimalText::FromInteger(uint64_t value) {
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    DecimalText text;
    text.integer.assign(buffer, result.ptr);
    TrimLeadingZeros(text.integer);
    return text;
}

DecimalText DecimalText::FromFloating(double value) {
    DecimalText text;
    text.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const int decimals = ExactFractionDigits(magnitude);
    std::array<char, EXACT_BUFFER> buffer;
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return text;
    const std::string_view digits(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t point = digits.find('.');
    text.integer = digits.substr(0, point);
    if (point != std::string_view::npos) text.fraction = digits.substr(point + 1);
    TrimLeadingZeros(text.integer);
    TrimTrailingZeros(text.fraction);
    return text;
}

std::optional<DecimalText> DecimalText::FromNumber(const JsonValue& value) {
    // Integers are tried before the conversion to double, which would lose digits of large 64-bit
    // values above 2^53.
    if (const int32_t* i = value.AsInt32()) return FromInteger(int64_t{*i});
    if (const int64_t* l = value.AsInt64()) return FromInteger(*l);
    if (const uint64_t* u = value.AsUInt64()) return FromInteger(*u);
    const std::optional<double> floating = value.ToDouble();
    if (!floating || !std::isfinite(*floating)) return std::nullopt;
    return FromFloating(*floating);
}

void DecimalText::Shift(int places) {
    if (places > 0) {
        // Moves the fraction digits there are and makes up the rest with zeros: 1.5 shifted by 3
        // gives "15" and then "1500".
        const size_t moved = std::min(static_cast<size_t>(places), fraction.size());
        integer += fraction.substr(0, moved);
        fraction.erase(0, moved);
        integer.append(static_cast<size_t>(places) - moved, '0');
    } else if (places < 0) {
        const size_t count = static_cast<size_t>(-places);
        // Zeros in front supply enough digits to move: 5 shifted by -3 becomes "005", which all
        // goes to the fraction and leaves the integer empty.
        if (integer.size() < count) integer.insert(0, count - integer.size(), '0');
        fraction.insert(0, integer.substr(integer.size() - count));
        integer.erase(integer.size() - count);
    }
    TrimLeadingZeros(integer);
}

void DecimalText::Round(int decimals) {
    const size_t kept = static_cast<size_t>(decimals < 0 ? 0 : decimals);
    if (fraction.size() <= kept) {
        fraction.append(kept - fraction.size(), '0');
        return;
    }
    // The first dropped digit decides alone: the digits are exact, so those after it cannot move
    // the value across the halfway point.
    const bool up = fraction[kept] >= '5';
    fraction.resize(kept);
    if (!up) return;
    // Joining both parts lets a carry cross the point: 9.96 at one decimal becomes "99", then
    // "100", and splits into "10" and "0".
    std::string digits = integer + fraction;
    Increment(digits);
    integer = digits.substr(0, digits.size() - kept);
    fraction = digits.substr(digits.size() - kept);
    TrimLeadingZeros(integer);
}

bool DecimalText::IsZero() const {
    return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace TBCore::Utils
