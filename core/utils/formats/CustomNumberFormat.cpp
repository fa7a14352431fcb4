/*
 * Turns a pattern into a token list and a few counts in one pass from left to right, then replays
 * those tokens over the digits of a number. Parsing settles scaling, grouping and minimum digits,
 * so applying only has to shift, round and copy. Apply works on its own copy of the number and
 * changes no member, so one parsed pattern can serve many values. The shift must come before the
 * rounding, because the placeholders count decimals of the scaled value.
 */
#include "core/utils/formats/CustomNumberFormat.h"

#include "core/utils/formats/Format.h"

namespace TBCore::Utils {

std::optional<CustomNumberFormat> CustomNumberFormat::Parse(std::string_view pattern) {
    CustomNumberFormat format;
    bool inFraction = false;
    int pendingCommas = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '0' || c == '#') {
            format.AddDigit(c, inFraction, pendingCommas);
        } else if (c == '.') {
            if (inFraction) continue;
            inFraction = true;
            // Commas still pending here had no integer placeholder after them, so each divides by
            // 1000: "0,,.0" shifts by -6 and shows 1500000 as "1.5".
            format.m_shift -= 3 * pendingCommas;
            pendingCommas = 0;
            format.m_tokens.push_back({TokenKind::Point, {}});
        } else if (c == ',') {
            // A comma before the first integer placeholder or after the point is dropped: it
            // neither groups nor scales, and it is not copied.
            if (!inFraction && format.m_integerPlaceholders > 0) ++pendingCommas;
        } else if (c == '%') {
            format.m_shift += 2;
            format.AddLiteral("%");
        } else if (c == '\'' || c == '"') {
            const size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text, and the loop then
            // ends.
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            format.AddLiteral(pattern.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\') {
            if (i + 1 < pattern.size()) format.AddLiteral(pattern.substr(++i, 1));
        } else {
            format.AddLiteral(pattern.substr(i, 1));
        }
    }
    if (!inFraction) format.m_shift -= 3 * pendingCommas;
    if (format.m_integerPlaceholders + format.m_fractionPlaceholders == 0) return std::nullopt;
    if (format.m_fractionPlaceholders > Format::MAX_WIDTH) return std::nullopt;
    return format;
}

std::string CustomNumberFormat::Apply(DecimalText number) const {
    number.Shift(m_shift);
    number.Round(m_fractionPlaceholders);
    size_t fractionShown = static_cast<size_t>(m_fractionPlaceholders);
    // Optional places lose trailing zeros only back to the last '0' placeholder: 1.5 in "0.0##"
    // has the fraction "500" after rounding and shows as "1.5".
    while (fractionShown > static_cast<size_t>(m_minimumFractionDigits) && number.fraction[fractionShown - 1] == '0') {
        --fractionShown;
    }
    const std::string digits = IntegerDigitsFor(number);
    const size_t placeholders = static_cast<size_t>(m_integerPlaceholders);

    // The sign is decided after rounding, so -0.4 in "0" gives "0" and not "-0".
    std::string out = number.negative && !number.IsZero() ? "-" : "";
    size_t integerSeen = 0;
    size_t fractionSeen = 0;
    for (const Token& token : m_tokens) {
        switch (token.kind) {
            case TokenKind::IntegerDigit: {
                // Counted from the right, so literals can stand between digits: 1234 in "0-00"
                // gives positions 3 and 2 to the first placeholder and becomes "12-34".
                const size_t position = placeholders - 1 - integerSeen;
                // The first placeholder takes every digit the others leave.
                const size_t highest = integerSeen == 0 ? digits.size() - 1 : position;
                // Fails when a '#' has no digit to show. It also covers empty digits, where
                // `highest` has wrapped round and must not be used.
                if (position < digits.size()) AppendIntegerDigits(out, digits, highest, position);
                ++integerSeen;
                break;
            }
            case TokenKind::Point:
                // Without integer placeholders the integer digits go before the point.
                if (placeholders == 0 && !digits.empty()) AppendIntegerDigits(out, digits, digits.size() - 1, 0);
                if (fractionShown > 0) out += '.';
                break;
            case TokenKind::FractionDigit:
                if (fractionSeen < fractionShown) out += number.fraction[fractionSeen];
                ++fractionSeen;
                break;
            case TokenKind::Literal: out += token.text; break;
        }
    }
    return out;
}

void CustomNumberFormat::AddLiteral(std::string_view text) {
    if (!m_tokens.empty() && m_tokens.back().kind == TokenKind::Literal) {
        m_tokens.back().text += text;
    } else {
        m_tokens.push_back({TokenKind::Literal, std::string(text)});
    }
}

void CustomNumberFormat::AddDigit(char placeholder, bool inFraction, int& pendingCommas) {
    if (inFraction) {
        ++m_fractionPlaceholders;
        if (placeholder == '0') m_minimumFractionDigits = m_fractionPlaceholders;
        m_tokens.push_back({TokenKind::FractionDigit, {}});
        return;
    }
    // A comma followed by another integer placeholder groups; one left
    // over before the point scales.
    if (pendingCommas > 0) m_grouping = true;
    pendingCommas = 0;
    if (placeholder == '0' && m_firstIntegerZero < 0) m_firstIntegerZero = m_integerPlaceholders;
    ++m_integerPlaceholders;
    m_tokens.push_back({TokenKind::IntegerDigit, {}});
}

std::string CustomNumberFormat::IntegerDigitsFor(const DecimalText& number) const {
    std::string digits = number.integer;
    // Counts from the first '0' to the last integer placeholder: "#,##0" needs 1 digit, while
    // "0000" needs 4 and shows 7 as "0007".
    const size_t minimum = m_firstIntegerZero < 0 ? 0 : static_cast<size_t>(m_integerPlaceholders - m_firstIntegerZero);
    if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), '0');
    return digits;
}

void CustomNumberFormat::AppendIntegerDigits(std::string& out, const std::string& digits, size_t highest,
                                             size_t lowest) const {
    for (size_t position = highest + 1; position-- > lowest;) {
        out += digits[digits.size() - 1 - position];
        // Positions refer to the whole number, so grouping stays right when the digits are written
        // over several calls: 1234567 gets commas after positions 6 and 3.
        if (m_grouping && position > 0 && position % 3 == 0) out += ',';
    }
}

}  // namespace TBCore::Utils
