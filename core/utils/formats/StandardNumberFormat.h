// A standard number format: one letter and an optional precision ("N2",
// "E", "x8"), applied as the invariant culture does. The letters it knows
// are listed beside Format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Utils {

class StandardNumberFormat {
public:
    // None for a letter it does not know or a precision that is not digits
    // up to Format::MAX_WIDTH.
    static std::optional<StandardNumberFormat> Parse(std::string_view format);

    // What a number shows without a format: the general format without a
    // precision ("NaN", "Infinity" and "-Infinity" for the values that are
    // not finite).
    static std::string PlainText(const JsonValue& number);

    // None for a value that is not a finite number and for D and X on a
    // floating value.
    std::optional<std::string> Apply(const JsonValue& value) const;

    // What F with up to FIXED_UNITS_MAX_DECIMALS decimals writes for a
    // floating value, in two steps: the value times ten to the decimals,
    // rounded half away from zero on its exact binary value (none for a value
    // that is not finite or would not fit 64 bits), then its text. Equal
    // units give equal texts.
    static constexpr int FIXED_UNITS_MAX_DECIMALS = 4;
    struct FixedUnits {
        bool negative = false;  // never for zero units
        uint64_t units = 0;
        bool operator==(const FixedUnits&) const = default;
    };
    static std::optional<FixedUnits> ToFixedUnits(double value, int decimals);
    static void AppendFixedUnits(std::string& out, FixedUnits units, int decimals);

private:
    StandardNumberFormat(char letter, std::optional<int> precision) : m_letter(letter), m_precision(precision) {}

    bool IsLowerCase() const { return m_letter >= 'a' && m_letter <= 'z'; }

    char m_letter;  // as written
    std::optional<int> m_precision;
};

}  // namespace TBCore::Utils
