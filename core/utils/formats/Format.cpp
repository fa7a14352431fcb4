/*
 * Scans a composite format from left to right, copying ordinary text and replacing each item with
 * its argument's text, formatted first and padded after. For one value, an empty format or a
 * non-number goes straight to plain text; otherwise a standard or custom formatter is tried, with
 * plain text as the fallback. The helpers report a bad item or format by returning no value, so
 * the scan can keep the characters and log one warning at the end.
 */
#include "core/utils/formats/Format.h"

#include <optional>
#include <utility>

#include "core/utils/formats/CustomNumberFormat.h"
#include "core/utils/formats/DecimalText.h"
#include "core/utils/formats/StandardNumberFormat.h"
#include "platform/frame/Log.h"

namespace TBCore::Utils {

namespace {

struct FormatItem {
    size_t index = 0;
    int alignment = 0;
    std::string_view formatString;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, at most `limit`; none for anything else.
std::optional<int> ParseSmallNumber(std::string_view text, int limit) {
    // Nine digits always fit in an int, so the sum cannot overflow before the limit is checked.
    // Leading zeros count as well: "0000000001" is refused although its value is 1.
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
    // The format is split off before the comma is looked for, so the comma in "0:#,##0" is not
    // taken for an alignment.
    const size_t colon = inside.find(':');
    if (colon != std::string_view::npos) {
        item.formatString = inside.substr(colon + 1);
        inside = inside.substr(0, colon);
    }
    const size_t comma = inside.find(',');
    const std::string_view indexText = inside.substr(0, comma);
    // Spaces may follow the index but not precede it: "{0 }" is accepted, "{ 0}" is not.
    if (indexText.empty() || indexText.front() == ' ') return std::nullopt;
    const std::optional<int> index = ParseSmallNumber(TrimSpaces(indexText), 999'999'999);
    if (!index || static_cast<size_t>(*index) >= argumentCount) return std::nullopt;
    item.index = static_cast<size_t>(*index);
    if (comma == std::string_view::npos) return item;
    std::string_view alignmentText = TrimSpaces(inside.substr(comma + 1));
    const bool left = !alignmentText.empty() && alignmentText.front() == '-';
    // The minus must touch its digits: "{0, -5 }" is accepted, while in "{0,- 5}" the space left
    // in front fails the number check.
    if (left) alignmentText.remove_prefix(1);
    const std::optional<int> width = ParseSmallNumber(alignmentText, Format::MAX_WIDTH);
    if (!width) return std::nullopt;
    item.alignment = left ? -*width : *width;
    return item;
}

// Characters, not bytes, count toward the width of UTF-8 text.
size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "¤" counts as one
    // character though it takes two bytes.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string Aligned(std::string text, int alignment) {
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t length = CodePointCount(text);
    if (length >= width) return text;
    const std::string padding(width - length, ' ');
    return alignment < 0 ? text + padding : padding + text;
}

std::string PlainText(const JsonValue& argument) {
    switch (argument.GetKind()) {
        case JsonKind::Null: return "";
        case JsonKind::Bool: return *argument.AsBool() ? "True" : "False";
        case JsonKind::Int32:
        case JsonKind::Int64:
        case JsonKind::UInt64:
        case JsonKind::Float:
        case JsonKind::Double: return StandardNumberFormat::PlainText(argument);
        case JsonKind::String: return *argument.AsString();
        case JsonKind::List:
        case JsonKind::Table: return "";
    }
    return "";
}

// Needs a non-empty format, which Value ensures by handling the empty one first. A single letter
// followed only by digits counts as standard even if the letter is unknown, and is then not
// retried as a custom pattern.
bool IsStandardFormat(std::string_view format) {
    const char kind = format[0];
    if (!((kind >= 'a' && kind <= 'z') || (kind >= 'A' && kind <= 'Z'))) return false;
    for (char c : format.substr(1)) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

std::optional<std::string> Standard(const JsonValue& value, std::string_view format) {
    const std::optional<StandardNumberFormat> standard = StandardNumberFormat::Parse(format);
    if (!standard) return std::nullopt;
    return standard->Apply(value);
}

std::optional<std::string> Custom(const JsonValue& value, std::string_view format) {
    const std::optional<CustomNumberFormat> pattern = CustomNumberFormat::Parse(format);
    if (!pattern) return std::nullopt;
    std::optional<DecimalText> number = DecimalText::FromNumber(value);
    // NaN and the infinities have no digits to lay out, so the caller falls back to their plain
    // text.
    if (!number) return std::nullopt;
    return pattern->Apply(*number);
}

}  // namespace

std::string Format::Value(const JsonValue& value, std::string_view format) {
    if (format.empty() || !value.IsNumber()) return PlainText(value);
    std::optional<std::string> text = IsStandardFormat(format) ? Standard(value, format) : Custom(value, format);
    if (text) return std::move(*text);
    return PlainText(value);
}

std::string Format::Composite(std::string_view format, const std::vector<JsonValue>& arguments) {
    std::string out;
    out.reserve(format.size());
    bool malformed = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested first and paired from the left: with 5 as the argument,
        // "{{{0}}}" gives a brace, the item and a brace, so "{5}".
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
        // An item ends at the first '}', so its format string cannot contain that brace, even
        // quoted or doubled.
        const size_t close = format.find('}', i + 1);
        const std::optional<FormatItem> item =
            close == std::string_view::npos ? std::nullopt
                                            : ParseItem(format.substr(i + 1, close - i - 1), arguments.size());
        if (!item) {
            malformed = true;
            // Only the brace is copied and the scan resumes right after it, so a good item further
            // on still works: "{x {0}" gives "{x " and then the argument.
            out += c;
            ++i;
            continue;
        }
        // The argument's text goes straight to the output and is not scanned, so braces inside it
        // stay as they are.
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
