// An exact decimal number held as digit texts, so the formatter can shift,
// round and group a value without the errors of binary arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Utils {

class DecimalText {
public:
    static DecimalText FromInteger(int64_t value);
    static DecimalText FromInteger(uint64_t value);
    // Every digit of a finite value (a double's expansion always ends).
    static DecimalText FromFloating(double value);
    // The exact digits of a finite number; none for anything else.
    static std::optional<DecimalText> FromNumber(const JsonValue& value);

    // Times 10 to the power `places` (negative places divide).
    void Shift(int places);
    // Half away from zero, leaving exactly `decimals` fraction digits.
    void Round(int decimals);
    bool IsZero() const;

    bool negative = false;
    std::string integer;   // no leading zeros; empty for a zero integer part
    std::string fraction;  // digits after the point
};

}  // namespace TBCore::Utils
