/*
 * Expands numbered items in a text by scanning it once from left to right. Format finds the
 * braces, ParseItem splits what is between them, FormatArgument produces the argument's text and
 * Aligned pads it. Failures travel as empty optionals and are settled at two levels: a bad item is
 * copied to the output as it stands, while a format string that does not suit its number falls
 * back to PlainText. Floating-point values are rounded on their exact decimal digits rather than
 * by arithmetic, so the result does not depend on a second rounding error.
 */
#include "core/utils/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "platform/Log.h"

namespace TBCore::Utils {

namespace {

// formatString is a view into the text given to Format and must not outlive it. A negative
// alignment pads on the right, a positive one on the left, and 0 adds nothing.
struct FormatItem {
    size_t index = 0;
    int alignment = 0;
    std::string_view formatString;
};

// Digits only, at most MAX_WIDTH; none when the text is anything else.
std::optional<int> ParseSmallNumber(std::string_view text) {
    // Nine digits at most keep the sum below within an int, since 999999999 still fits. Leading
    // zeros count toward the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > CompositeFormat::MAX_WIDTH) return std::nullopt;
    return value;
}

// The inside of an item, between its braces.
std::optional<FormatItem> ParseItem(std::string_view inside) {
    FormatItem item;
    // The colon is split off first, so a comma inside the format string is not taken for an
    // alignment. "1,-8:F2" gives index 1, alignment -8 and format "F2".
    const size_t colon = inside.find(':');
    if (colon != std::string_view::npos) {
        item.formatString = inside.substr(colon + 1);
        inside = inside.substr(0, colon);
    }
    const size_t comma = inside.find(',');
    // Without a comma this takes the whole text. Spaces after the index are dropped, but one
    // before it makes the item malformed.
    std::string_view indexText = inside.substr(0, comma);
    while (!indexText.empty() && indexText.back() == ' ') indexText.remove_suffix(1);
    const std::optional<int> index = ParseSmallNumber(indexText);
    if (!index) return std::nullopt;
    item.index = static_cast<size_t>(*index);
    if (comma != std::string_view::npos) {
        std::string_view alignmentText = inside.substr(comma + 1);
        while (!alignmentText.empty() && alignmentText.front() == ' ') alignmentText.remove_prefix(1);
        const bool left = !alignmentText.empty() && alignmentText.front() == '-';
        if (left) alignmentText.remove_prefix(1);
        const std::optional<int> width = ParseSmallNumber(alignmentText);
        if (!width) return std::nullopt;
        item.alignment = left ? -*width : *width;
    }
    return item;
}

// Text that already fills the width is returned whole, never cut. "7" becomes "  7" with alignment
// 3 and "7  " with -3.
std::string Aligned(std::string text, int alignment) {
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (text.size() >= width) return text;
    const std::string padding(width - text.size(), ' ');
    return alignment < 0 ? text + padding : padding + text;
}

// Commas between each group of three digits of the integer part.
std::string Grouped(std::string_view digits) {
    std::string out;
    const size_t count = digits.size();
    for (size_t i = 0; i < count; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5. The test on i keeps a comma from leading 123456.
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

template <class T>
std::string ToChars(T value, std::chars_format format, int precision) {
    // Large enough for the widest fixed-point double: 309 integer digits, the point and
    // EXACT_DECIMALS places make 1390 characters.
    char buffer[1600];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

template <class T>
std::string ToChars(T value) {
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// Shortest text that reads back as the same value, exponents as "E+20".
template <class T>
std::string PlainFloating(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::string text = ToChars(value);
    // Without a given format std::to_chars takes the shorter of fixed and scientific notation, so
    // an 'e' is present only in the latter. 1e20 arrives as "1e+20" and leaves as "1E+20".
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '+';
    if (exponent[0] == '-' || exponent[0] == '+') exponent.erase(0, 1);
    if (exponent.size() < 2) exponent.insert(0, "0");
    return text.substr(0, e) + "E" + sign + exponent;
}

// Every decimal of a double: its expansion ends within 1074 places.
constexpr int EXACT_DECIMALS = 1080;

// The exact digits (no sign, with a point) cut to `decimals` places, a half
// or more rounding away from zero, as the standard formats round.
std::string RoundedHalfAway(const std::string& exact, int decimals) {
    // The input must contain a point, which holds because the caller asks for EXACT_DECIMALS
    // places. `end` is the index of the first digit to be dropped.
    const size_t point = exact.find('.');
    const size_t end = point + 1 + static_cast<size_t>(decimals);
    std::string kept = exact.substr(0, decimals > 0 ? end : point);
    // One digit is enough to decide, because the digits are exact. 2.675 is stored as 2.67499...,
    // so two places give 2.67.
    if (end >= exact.size() || exact[end] < '5') return kept;
    // Carries the extra one leftwards, turning nines into zeros and stepping over the point. 9.96
    // at one place keeps "9.9", which turns into "0.0" and gets its leading 1 below, giving
    // "10.0".
    for (size_t i = kept.size(); i-- > 0;) {
        if (kept[i] == '.') continue;
        if (kept[i] != '9') {
            ++kept[i];
            return kept;
        }
        kept[i] = '0';
    }
    return "1" + kept;
}

// Fixed point with `decimals` digits, grouped when asked. A value that
// rounds to zero shows no sign.
template <class T>
std::string FixedPoint(T value, int decimals, bool grouped) {
    // Rounding works on the absolute value, so negative numbers also round away from zero.
    std::string text = RoundedHalfAway(ToChars(std::abs(value), std::chars_format::fixed, EXACT_DECIMALS), decimals);
    // Looks at the rounded text, not the value: -0.001 at two places is "0.00" without a sign,
    // while -0.006 is "-0.01".
    const bool negative = std::signbit(value) && text.find_first_not_of("0.") != std::string::npos;
    if (grouped) {
        const size_t point = text.find('.');
        const std::string fraction = point == std::string::npos ? "" : text.substr(point);
        text = Grouped(std::string_view(text).substr(0, point)) + fraction;
    }
    return negative ? "-" + text : text;
}

std::string IntegerDigits(int64_t value, int minDigits) {
    // Negates in unsigned arithmetic, because the lowest int64_t has no positive counterpart and
    // negating it directly would overflow.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = ToChars(magnitude);
    const size_t width = static_cast<size_t>(minDigits);
    // The sign is not part of the width, so -5 with three digits is "-005".
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string PlainText(const JsonValue& argument) {
    switch (argument.GetKind()) {
        case JsonKind::Null: return "";
        case JsonKind::Bool: return *argument.AsBool() ? "True" : "False";
        case JsonKind::Int32: return ToChars(*argument.AsInt32());
        case JsonKind::Int64: return ToChars(*argument.AsInt64());
        case JsonKind::UInt64: return ToChars(*argument.AsUInt64());
        case JsonKind::Float: return PlainFloating(*argument.AsFloat());
        case JsonKind::Double: return PlainFloating(*argument.AsDouble());
        case JsonKind::String: return *argument.AsString();
        case JsonKind::List:
        case JsonKind::Table: return "";
    }
    return "";
}

template <class T>
std::optional<std::string> StandardFloating(T value, char kind, std::optional<int> precision) {
    // NaN and the infinities have no digits to round; returning nothing makes FormatArgument use
    // their plain text.
    if (!std::isfinite(value)) return std::nullopt;
    if (kind == 'N') return FixedPoint(value, precision.value_or(2), true);
    if (kind == 'F') return FixedPoint(value, precision.value_or(2), false);
    return std::nullopt;
}

// The precision means the least number of digits for D, but the number of decimals for N and F.
// -1234567 with N and no precision gives "-1,234,567.00".
std::optional<std::string> StandardInteger(int64_t value, char kind, std::optional<int> precision) {
    if (kind == 'D') return IntegerDigits(value, precision.value_or(0));
    if (kind != 'N' && kind != 'F') return std::nullopt;
    const bool negative = value < 0;
    const std::string digits = IntegerDigits(value, 0);
    // The sign comes off before grouping, since Grouped would count it as a digit and turn -123
    // into "-,123".
    std::string text = digits.substr(negative ? 1 : 0);
    if (kind == 'N') text = Grouped(text);
    // Whole numbers gain only zero decimals, so their digits stay exact.
    const int decimals = precision.value_or(2);
    if (decimals > 0) text += "." + std::string(static_cast<size_t>(decimals), '0');
    return negative ? "-" + text : text;
}

std::optional<std::string> Standard(const JsonValue& argument, std::string_view formatString) {
    // Needs a format string that is not empty, which FormatArgument checks. Clearing this bit
    // turns 'n' into 'N' and leaves capitals alone.
    const char kind = static_cast<char>(formatString[0] & ~0x20);  // upper case
    std::optional<int> precision;
    if (formatString.size() > 1) {
        precision = ParseSmallNumber(formatString.substr(1));
        // A precision that is not a plain number up to MAX_WIDTH, as in "N2x", rejects the whole
        // format rather than falling back to the default of two.
        if (!precision) return std::nullopt;
    }
    // The type held decides the path, so a float or double with a whole value is still treated as
    // floating point and does not accept D.
    if (const float* f = argument.AsFloat()) return StandardFloating(*f, kind, precision);
    if (const double* d = argument.AsDouble()) return StandardFloating(*d, kind, precision);
    if (const std::optional<int64_t> integer = argument.ToInt64(); integer && argument.IsInteger()) {
        return StandardInteger(*integer, kind, precision);
    }
    return std::nullopt;
}

}  // namespace

std::string CompositeFormat::FormatArgument(const JsonValue& argument, std::string_view formatString) {
    // Text, booleans and null ignore the format string.
    if (formatString.empty() || !argument.IsNumber()) return PlainText(argument);
    return Standard(argument, formatString).value_or(PlainText(argument));
}

std::string CompositeFormat::Format(std::string_view format, const std::vector<JsonValue>& arguments) {
    std::string out;
    out.reserve(format.size());
    bool malformed = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before items, so "{{0}}" comes out as "{0}" and does not use
        // argument 0.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c != '{') {
            malformed = malformed || c == '}';
            out += c;
            ++i;
            continue;
        }
        // An item ends at the nearest closing brace, so a format string cannot contain one.
        const size_t close = format.find('}', i + 1);
        const std::optional<FormatItem> item =
            close == std::string_view::npos ? std::nullopt : ParseItem(format.substr(i + 1, close - i - 1));
        if (!item || item->index >= arguments.size()) {
            malformed = true;
            // Only the brace is copied and the scan goes on right after it, so a good item further
            // in is still replaced. "{x {0}" with the argument A gives "{x A".
            out += c;
            ++i;
            continue;
        }
        // The argument's text goes straight to the output and is not scanned, so braces in it stay
        // as they are.
        out += Aligned(FormatArgument(arguments[item->index], item->formatString), item->alignment);
        i = close + 1;
    }
    // One warning covers the whole call, however many items were bad.
    if (malformed) {
        platform::Log::Warning("CompositeFormat: \"" + std::string(format) + "\" with " +
                               std::to_string(arguments.size()) + " arguments is not well formed; kept as written");
    }
    return out;
}

}  // namespace TBCore::Utils
