/*
 * Turns a single value or a text with numbered items into output text, working on decimal digits
 * held in a DecimalText. Composite scans the text and calls Value for each well-formed item, then
 * pads the result. Value sends a letter with optional digits to Standard and other format strings
 * to Custom, which applies a parsed CustomNumberFormat. Either may return nothing, and the plain
 * text is used then. Plain text does not go through DecimalText: it is laid out here from the
 * shortest digits that read back as the same value.
 */
#include "core/utils/Format.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "core/utils/CustomNumberFormat.h"
#include "core/utils/DecimalText.h"
#include "platform/Log.h"

namespace TBCore::Utils {

namespace {

// Shortest round-trip texts switch to exponent form at these exponents.
constexpr int DOUBLE_EXPONENT_FROM = 15;
// Lower than for doubles: the float 12345678 has exponent 7 and is written "1.2345678E+07", while
// the same value as a double stays "12345678".
constexpr int FLOAT_EXPONENT_FROM = 7;
// The limit itself is still written out: 0.00001 has exponent -5 and stays fixed, 0.000001 becomes
// "1E-06".
constexpr int SMALL_EXPONENT_BELOW = -5;

// formatString points into the text given to Composite, so an item is good only while that text
// lives.
struct FormatItem {
    size_t index = 0;
    int alignment = 0;
    std::string_view formatString;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, at most `limit`; none for anything else.
std::optional<int> ParseSmallNumber(std::string_view text, int limit) {
    // The length test comes before the arithmetic, so the value cannot overflow an int whatever
    // limit is given.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit) return std::nullopt;
    return value;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The inside of an item, between its braces: index, then optional
// alignment, then optional format string.
std::optional<FormatItem> ParseItem(std::string_view inside, size_t argumentCount) {
    FormatItem item;
    // Splitting at the first colon before looking for a comma keeps a pattern such as "#,##0"
    // whole. "0,6:#,##0" gives index 0, alignment 6 and that pattern.
    const size_t colon = inside.find(':');
    if (colon != std::string_view::npos) {
        item.formatString = inside.substr(colon + 1);
        inside = inside.substr(0, colon);
    }
    const size_t comma = inside.find(',');
    const std::string_view indexText = inside.substr(0, comma);
    // A space before the index is refused here, because TrimSpaces on the next line would
    // otherwise accept it; spaces after the index are allowed.
    if (indexText.empty() || indexText.front() == ' ') return std::nullopt;
    // The limit is the largest nine-digit number, so the argument count is what really bounds the
    // index. Checking it here lets Composite use the index directly.
    const std::optional<int> index = ParseSmallNumber(TrimSpaces(indexText), 999'999'999);
    if (!index || static_cast<size_t>(*index) >= argumentCount) return std::nullopt;
    item.index = static_cast<size_t>(*index);
    if (comma == std::string_view::npos) return item;
    std::string_view alignmentText = TrimSpaces(inside.substr(comma + 1));
    const bool left = !alignmentText.empty() && alignmentText.front() == '-';
    // The minus must touch its number: "-5" is accepted, "- 5" is not, since the space left in
    // front is not a digit.
    if (left) alignmentText.remove_prefix(1);
    const std::optional<int> width = ParseSmallNumber(alignmentText, Format::MAX_WIDTH);
    if (!width) return std::nullopt;
    item.alignment = left ? -*width : *width;
    return item;
}

// Characters, not bytes, count toward the width of UTF-8 text.
size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    // UTF-8 continuation bytes have 10 as their top two bits and are skipped, so a two-byte letter
    // such as é adds 1. Combining marks are code points of their own and do count.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string Aligned(std::string text, int alignment) {
    // The absolute value is the width and the sign picks the side. Text at or over the width comes
    // back unchanged.
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t length = CodePointCount(text);
    if (length >= width) return text;
    const std::string padding(width - length, ' ');
    return alignment < 0 ? text + padding : padding + text;
}

// Callers that round have to do so before this call, so that a negative value rounded to zero
// loses its sign.
std::string WithSign(const DecimalText& value, std::string text) {
    return value.negative && !value.IsZero() ? "-" + text : text;
}

template <class T>
std::string IntegerText(T value) {
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room and its error code is not tested.
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Digits and exponent of the shortest text that reads back as the value.
template <class T>
std::string PlainFloating(T value, int exponentFrom) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which therefore shows no sign.
    if (value == 0) return "0";
    char buffer[64];
    // Scientific form is asked for whatever the size, because it gives digits and exponent
    // separately for the layouts below. 1234.5 arrives as "1.2345e+03", that is digits "12345" and
    // exponent 3.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    std::string_view exponentText = text.substr(e + 1);
    // std::from_chars does not accept a leading plus sign, so it is removed; a minus is left for
    // it to read.
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out;
    if (exponent >= exponentFrom || exponent < SMALL_EXPONENT_BELOW) {
        out = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "");
        // The exponent is written with its own sign and at least two digits, so 6 is padded to
        // "06".
        const std::string magnitude = IntegerText(exponent < 0 ? -exponent : exponent);
        out += std::string("E") + (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
    } else if (exponent >= 0) {
        // Exponent 3 means four integer digits: "12345" splits into "1234" and ".5". When there
        // are too few digits zeros fill up, so "15" becomes "1500".
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() < integerDigits) digits.append(integerDigits - digits.size(), '0');
        out = digits.substr(0, integerDigits);
        if (digits.size() > integerDigits) out += "." + digits.substr(integerDigits);
    } else {
        // Zeros stand between the point and the first digit: 0.0025 has digits "25" and exponent
        // -3, so two zeros go in.
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return value < 0 ? "-" + out : out;
}

std::string PlainText(const JsonValue& argument) {
    switch (argument.GetKind()) {
        case JsonKind::Null: return "";
        case JsonKind::Bool: return *argument.AsBool() ? "True" : "False";
        case JsonKind::Int32: return IntegerText(*argument.AsInt32());
        case JsonKind::Int64: return IntegerText(*argument.AsInt64());
        case JsonKind::UInt64: return IntegerText(*argument.AsUInt64());
        // Kept as a float on purpose: widened to double first, 0.1f would print as
        // 0.10000000149011612.
        case JsonKind::Float: return PlainFloating(*argument.AsFloat(), FLOAT_EXPONENT_FROM);
        case JsonKind::Double: return PlainFloating(*argument.AsDouble(), DOUBLE_EXPONENT_FROM);
        case JsonKind::String: return *argument.AsString();
        case JsonKind::List:
        case JsonKind::Table: return "";
    }
    return "";
}

// Exact digits of a finite number; none for anything else.
std::optional<DecimalText> ToDecimal(const JsonValue& value) {
    // Integers are taken in their own type first, because a double holds whole numbers exactly
    // only up to 2^53 and larger ones could lose digits.
    if (const int32_t* i = value.AsInt32()) return DecimalText::FromInteger(int64_t{*i});
    if (const int64_t* l = value.AsInt64()) return DecimalText::FromInteger(*l);
    if (const uint64_t* u = value.AsUInt64()) return DecimalText::FromInteger(*u);
    const std::optional<double> floating = value.ToDouble();
    if (!floating || !std::isfinite(*floating)) return std::nullopt;
    return DecimalText::FromFloating(*floating);
}

// Needs at least one character, which Value checks. "N2" and "F" pass; "0.00" and "N2x" do not and
// are tried as custom patterns.
bool IsStandardFormat(std::string_view format) {
    const char kind = format[0];
    if (!((kind >= 'a' && kind <= 'z') || (kind >= 'A' && kind <= 'Z'))) return false;
    for (char c : format.substr(1)) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

std::string Grouped(const std::string& integer) {
    // An integer part without digits stands for zero, so 0.5 is shown with a 0 before its point.
    const std::string digits = integer.empty() ? "0" : integer;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::optional<std::string> Standard(const JsonValue& value, std::string_view format) {
    const char kind = static_cast<char>(format[0] & ~0x20);  // upper case
    std::optional<int> precision;
    if (format.size() > 1) {
        precision = ParseSmallNumber(format.substr(1), Format::MAX_WIDTH);
        // Digits above Format::MAX_WIDTH end up here too, and the number is then shown as plain
        // text.
        if (!precision) return std::nullopt;
    }
    std::optional<DecimalText> number = ToDecimal(value);
    if (!number) return std::nullopt;
    if (kind == 'D') {
        // D goes by the type held, so a double of 5 is refused although its value is whole.
        if (!value.IsInteger()) return std::nullopt;
        std::string digits = number->integer.empty() ? "0" : number->integer;
        const size_t width = static_cast<size_t>(precision.value_or(0));
        // Zeros are added before the sign, so -5 with D3 gives "-005".
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return WithSign(*number, digits);
    }
    if (kind != 'N' && kind != 'F') return std::nullopt;
    const int decimals = precision.value_or(2);
    // Must come before the integer part is read, because a carry can reach it: 9.996 at two places
    // becomes 10.00.
    number->Round(decimals);
    std::string text = kind == 'N' ? Grouped(number->integer) : (number->integer.empty() ? "0" : number->integer);
    // No zeros are added here, so the fraction must already have its full number of places after
    // Round.
    if (decimals > 0) text += "." + number->fraction;
    return WithSign(*number, text);
}

std::optional<std::string> Custom(const JsonValue& value, std::string_view format) {
    // A pattern that does not parse and a number that is not finite both return nothing, which
    // brings Value back to the plain text.
    const std::optional<CustomNumberFormat> pattern = CustomNumberFormat::Parse(format);
    if (!pattern) return std::nullopt;
    std::optional<DecimalText> number = ToDecimal(value);
    if (!number) return std::nullopt;
    return pattern->Apply(*number);
}

}  // namespace

std::string Format::Value(const JsonValue& value, std::string_view format) {
    if (format.empty() || !value.IsNumber()) return PlainText(value);
    const std::optional<std::string> text = IsStandardFormat(format) ? Standard(value, format) : Custom(value, format);
    return text.value_or(PlainText(value));
}

std::string Format::Composite(std::string_view format, const std::vector<JsonValue>& arguments) {
    std::string out;
    out.reserve(format.size());
    bool malformed = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Comes before the item test, so a doubled brace gives one literal brace and never opens
        // or closes an item.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c != '{') {
            // A single closing brace outside an item is kept but marks the text as malformed.
            malformed = malformed || c == '}';
            out += c;
            ++i;
            continue;
        }
        const size_t close = format.find('}', i + 1);
        const std::optional<FormatItem> item =
            close == std::string_view::npos ? std::nullopt
                                            : ParseItem(format.substr(i + 1, close - i - 1), arguments.size());
        if (!item) {
            malformed = true;
            // Copies just the opening brace and moves on by one. The rest of the bad item then
            // passes through as ordinary text, and a valid item inside it is still replaced.
            out += c;
            ++i;
            continue;
        }
        // Padding is applied last, to the finished text, so signs, commas and decimals all count
        // toward the width.
        out += Aligned(Value(arguments[item->index], item->formatString), item->alignment);
        i = close + 1;
    }
    if (malformed) {
        platform::Log::Warning("Format: \"" + std::string(format) + "\" with " + std::to_string(arguments.size()) +
                               " arguments has items that are not well formed; they are kept as written");
    }
    return out;
}

}  // namespace TBCore::Utils
