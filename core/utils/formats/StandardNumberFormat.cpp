#include "core/utils/formats/StandardNumberFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "core/utils/formats/DecimalText.h"
#include "core/utils/formats/Format.h"

namespace TBCore::Utils {

namespace {

// Without a precision the general format writes up to this many integer
// digits, or as many as the shortest round-trip text has, before it turns to
// exponent form.
constexpr int DOUBLE_GENERAL_DIGITS = 15;
constexpr int FLOAT_GENERAL_DIGITS = 7;
// General texts of smaller powers of ten are in exponent form: 0.0001, then 1E-05.
constexpr int SMALLEST_FIXED_EXPONENT = -4;
constexpr int GENERAL_EXPONENT_DIGITS = 2;
constexpr int SCIENTIFIC_EXPONENT_DIGITS = 3;
constexpr int SCIENTIFIC_DEFAULT_DECIMALS = 6;
constexpr int FIXED_DEFAULT_DECIMALS = 2;
constexpr const char* CURRENCY_SIGN = "¤";
constexpr const char* PERCENT_SUFFIX = " %";

// A number as d.ddd times ten to the power `exponent`; no digits for zero.
struct Significand {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Signed(bool negative, std::string text) { return negative ? "-" + text : text; }

template <class T>
std::string IntegerText(T value) {
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Grouped(const std::string& integer) {
    const std::string digits = integer.empty() ? "0" : integer;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The exponent of the first significant digit; none for zero.
std::optional<int> LeadingExponent(const DecimalText& number) {
    if (!number.integer.empty()) return static_cast<int>(number.integer.size()) - 1;
    const size_t first = number.fraction.find_first_not_of('0');
    if (first == std::string::npos) return std::nullopt;
    return -static_cast<int>(first) - 1;
}

// The first `count` significant digits of the exact value, rounded half away
// from zero.
Significand Rounded(DecimalText number, int count) {
    Significand out;
    out.negative = number.negative;
    const std::optional<int> exponent = LeadingExponent(number);
    if (!exponent) return out;
    out.exponent = *exponent;
    number.Shift(-out.exponent);
    number.Round(count - 1);
    if (number.integer.size() > 1) {  // 9.99 rounded up to 10.0
        ++out.exponent;
        number.Shift(-1);
        number.Round(count - 1);
    }
    out.digits = number.integer + number.fraction;
    return out;
}

// The fewest digits that read back as the same value.
template <class T>
Significand Shortest(T value) {
    Significand out;
    out.negative = std::signbit(value);
    if (value == 0) return out;
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    out.digits = std::string(text.substr(0, e));
    if (out.digits.size() > 1) out.digits.erase(1, 1);  // the point
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), out.exponent);
    return out;
}

std::string ExponentText(int exponent, char letter, int minimumDigits) {
    std::string digits = IntegerText(exponent < 0 ? -exponent : exponent);
    const size_t width = static_cast<size_t>(minimumDigits);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return std::string(1, letter) + (exponent < 0 ? '-' : '+') + digits;
}

// Fixed notation while the exponent is below `maxDigits` and not below
// SMALLEST_FIXED_EXPONENT, else exponent form; trailing zeros dropped.
std::string GeneralText(Significand number, int maxDigits, char exponentLetter) {
    std::string& digits = number.digits;
    const size_t lastSignificant = digits.find_last_not_of('0');
    digits.erase(lastSignificant == std::string::npos ? 0 : lastSignificant + 1);
    if (digits.empty()) return "0";
    const int exponent = number.exponent;
    std::string out;
    if (exponent >= maxDigits || exponent < SMALLEST_FIXED_EXPONENT) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += ExponentText(exponent, exponentLetter, GENERAL_EXPONENT_DIGITS);
    } else if (exponent >= 0) {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        out = digits.substr(0, integerDigits);
        if (out.size() < integerDigits) out.append(integerDigits - out.size(), '0');
        if (digits.size() > integerDigits) out += "." + digits.substr(integerDigits);
    } else {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return Signed(number.negative, out);
}

template <class T>
std::string ShortestGeneralText(T value, int generalDigits, char exponentLetter) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const Significand number = Shortest(value);
    return GeneralText(number, std::max(static_cast<int>(number.digits.size()), generalDigits), exponentLetter);
}

// The general format without a precision: integers in full, floating values
// in their shortest round-trip digits.
std::string ShortestGeneral(const JsonValue& value, char exponentLetter) {
    if (const int32_t* i = value.AsInt32()) return IntegerText(*i);
    if (const int64_t* l = value.AsInt64()) return IntegerText(*l);
    if (const uint64_t* u = value.AsUInt64()) return IntegerText(*u);
    if (const float* f = value.AsFloat()) return ShortestGeneralText(*f, FLOAT_GENERAL_DIGITS, exponentLetter);
    if (const double* d = value.AsDouble()) return ShortestGeneralText(*d, DOUBLE_GENERAL_DIGITS, exponentLetter);
    return "";
}

// d.ddd with `decimals` digits after the point, then the exponent.
std::string ScientificText(Significand number, int decimals, char exponentLetter) {
    const bool negative = number.negative && !number.digits.empty();
    number.digits.resize(static_cast<size_t>(decimals) + 1, '0');
    std::string out = number.digits.substr(0, 1);
    if (decimals > 0) out += "." + number.digits.substr(1);
    return Signed(negative, out + ExponentText(number.exponent, exponentLetter, SCIENTIFIC_EXPONENT_DIGITS));
}

// F, N, C and P: the value (times 100 for P) with `decimals` digits after
// the point, grouped in thousands except for F.
std::string FixedText(DecimalText number, char kind, int decimals) {
    if (kind == 'P') number.Shift(2);
    number.Round(decimals);
    std::string body = kind == 'F' ? (number.integer.empty() ? "0" : number.integer) : Grouped(number.integer);
    if (decimals > 0) body += "." + number.fraction;
    const bool negative = number.negative && !number.IsZero();
    switch (kind) {
        case 'C': return negative ? "(" + (CURRENCY_SIGN + body) + ")" : CURRENCY_SIGN + body;
        case 'P': return Signed(negative, body + PERCENT_SUFFIX);
        default: return Signed(negative, body);
    }
}

// The value of a float or double argument; none for anything else.
std::optional<double> FloatingValue(const JsonValue& value) {
    if (const float* f = value.AsFloat()) return static_cast<double>(*f);
    if (const double* d = value.AsDouble()) return *d;
    return std::nullopt;
}

std::string DigitsText(const DecimalText& number, int minimumDigits) {
    std::string digits = number.integer.empty() ? "0" : number.integer;
    const size_t width = static_cast<size_t>(minimumDigits);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return Signed(number.negative && !number.IsZero(), digits);
}

// Hexadecimal digits of an integer; a negative one in two's complement at
// its own width (8 digits for a 32-bit value, 16 for a 64-bit one).
std::optional<std::string> HexText(const JsonValue& value, int minimumDigits, bool lowerCase) {
    uint64_t bits = 0;
    if (const int32_t* i = value.AsInt32()) {
        bits = static_cast<uint32_t>(*i);
    } else if (const int64_t* l = value.AsInt64()) {
        bits = static_cast<uint64_t>(*l);
    } else if (const uint64_t* u = value.AsUInt64()) {
        bits = *u;
    } else {
        return std::nullopt;
    }
    char buffer[20];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string digits(buffer, result.ptr);
    if (!lowerCase) std::transform(digits.begin(), digits.end(), digits.begin(), UpperCase);
    const size_t width = static_cast<size_t>(minimumDigits);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

std::optional<StandardNumberFormat> StandardNumberFormat::Parse(std::string_view format) {
    if (format.empty()) return std::nullopt;
    const char letter = format[0];
    if (std::string_view("CDEFGNPRX").find(UpperCase(letter)) == std::string_view::npos) return std::nullopt;
    const std::string_view precisionText = format.substr(1);
    if (precisionText.empty()) return StandardNumberFormat(letter, std::nullopt);
    if (precisionText.size() > 9) return std::nullopt;
    int precision = 0;
    for (char c : precisionText) {
        if (!IsDigit(c)) return std::nullopt;
        precision = precision * 10 + (c - '0');
    }
    if (precision > Format::MAX_WIDTH) return std::nullopt;
    return StandardNumberFormat(letter, precision);
}

std::string StandardNumberFormat::PlainText(const JsonValue& number) { return ShortestGeneral(number, 'E'); }

// Worked out on the value's binary parts: its significand times ten to the
// decimals is exact in 128 bits, so rounding reads the exact remainder.
std::optional<StandardNumberFormat::FixedUnits> StandardNumberFormat::ToFixedUnits(double value, int decimals) {
    using Wide = unsigned __int128;
    constexpr uint64_t POWERS_OF_TEN[FIXED_UNITS_MAX_DECIMALS + 1] = {1, 10, 100, 1000, 10000};
    if (decimals < 0 || decimals > FIXED_UNITS_MAX_DECIMALS || !std::isfinite(value)) return std::nullopt;
    const auto bits = std::bit_cast<uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t stored = bits & ((uint64_t{1} << 52) - 1);
    // value = significand x 2^exponent
    const uint64_t significand = biased == 0 ? stored : stored | (uint64_t{1} << 52);
    const int exponent = (biased == 0 ? 1 : biased) - 1075;
    const Wide scaled = static_cast<Wide>(significand) * POWERS_OF_TEN[decimals];
    Wide rounded = 0;
    if (exponent >= 0) {
        if (exponent > 60) return std::nullopt;
        rounded = scaled << exponent;
    } else if (exponent > -100) {
        const int shift = -exponent;
        const Wide whole = scaled >> shift;
        const Wide rest = scaled - (whole << shift);
        rounded = whole + (rest >= (Wide{1} << (shift - 1)) ? 1 : 0);
    }  // below: scaled / 2^100 is under one half
    if ((rounded >> 64) != 0) return std::nullopt;
    const auto units = static_cast<uint64_t>(rounded);
    return FixedUnits{std::signbit(value) && units != 0, units};
}

// Written from the last digit back, the point after `decimals` of them and
// a zero before a point with nothing ahead of it.
void StandardNumberFormat::AppendFixedUnits(std::string& out, FixedUnits units, int decimals) {
    char buffer[32];
    char* const end = buffer + sizeof buffer;
    char* at = end;
    uint64_t rest = units.units;
    int written = 0;
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
        if (++written == decimals) *--at = '.';
    } while (rest != 0 || written <= decimals);
    if (units.negative) *--at = '-';
    out.append(at, end);
}

std::optional<std::string> StandardNumberFormat::Apply(const JsonValue& value) const {
    // F with a few decimals on a floating value skips the digit texts.
    if (UpperCase(m_letter) == 'F' && m_precision.value_or(FIXED_DEFAULT_DECIMALS) <= FIXED_UNITS_MAX_DECIMALS) {
        const int decimals = m_precision.value_or(FIXED_DEFAULT_DECIMALS);
        const std::optional<double> floating = FloatingValue(value);
        if (floating) {
            if (const std::optional<FixedUnits> units = ToFixedUnits(*floating, decimals)) {
                std::string text;
                AppendFixedUnits(text, *units, decimals);
                return text;
            }
        }
    }
    const std::optional<DecimalText> number = DecimalText::FromNumber(value);
    if (!number) return std::nullopt;
    const char kind = UpperCase(m_letter);
    const char exponentLetter = IsLowerCase() ? 'e' : 'E';
    switch (kind) {
        case 'C':
        case 'F':
        case 'N':
        case 'P': return FixedText(*number, kind, m_precision.value_or(FIXED_DEFAULT_DECIMALS));
        case 'D':
            if (!value.IsInteger()) return std::nullopt;
            return DigitsText(*number, m_precision.value_or(0));
        case 'X': return HexText(value, m_precision.value_or(0), IsLowerCase());
        case 'E': {
            const int decimals = m_precision.value_or(SCIENTIFIC_DEFAULT_DECIMALS);
            return ScientificText(Rounded(*number, decimals + 1), decimals, exponentLetter);
        }
        case 'G':
            // G0 is G without a precision.
            if (m_precision.value_or(0) > 0) return GeneralText(Rounded(*number, *m_precision), *m_precision, exponentLetter);
            return ShortestGeneral(value, exponentLetter);
        case 'R':  // the precision is ignored
            return ShortestGeneral(value, exponentLetter);
    }
    return std::nullopt;
}

}  // namespace TBCore::Utils
