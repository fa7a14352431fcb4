// A custom number pattern such as "#,##0" or "00:00", parsed once and
// applied to exact decimals. The characters it knows are listed beside
// Format; everything else in the pattern is copied as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/formats/DecimalText.h"

namespace TBCore::Utils {

class CustomNumberFormat {
public:
    // None for a pattern without digit placeholders or with more than
    // Format::MAX_WIDTH of them after the point.
    static std::optional<CustomNumberFormat> Parse(std::string_view pattern);

    std::string Apply(DecimalText number) const;

private:
    enum class TokenKind { IntegerDigit, Point, FractionDigit, Literal };
    struct Token {
        TokenKind kind;
        std::string text;  // the literal's text
    };

    void AddLiteral(std::string_view text);
    void AddDigit(char placeholder, bool inFraction, int& pendingCommas);
    std::string IntegerDigitsFor(const DecimalText& number) const;
    // The digits at positions `highest` down to `lowest`, counted from the
    // right of `digits` (0 is the ones).
    void AppendIntegerDigits(std::string& out, const std::string& digits, size_t highest, size_t lowest) const;

    std::vector<Token> m_tokens;
    int m_integerPlaceholders = 0;
    // Placeholders from the first '0' to the point give the least integer
    // digits shown; -1 without a '0'.
    int m_firstIntegerZero = -1;
    int m_fractionPlaceholders = 0;
    // Up to the last '0' after the point: the least fraction digits shown.
    int m_minimumFractionDigits = 0;
    bool m_grouping = false;
    // Powers of ten applied first: +2 per '%', -3 per scaling comma.
    int m_shift = 0;
};

}  // namespace TBCore::Utils
