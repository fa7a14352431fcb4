/*
 * Turns a decoded JSON value into the C++ type of a field, with one TryConvert overload per type.
 * The number and text overloads ask the value for one kind after another, and the first kind that
 * answers decides the conversion. Text meant for a number is trimmed, loses a plus sign and must
 * then parse to its last character. `out` is assigned only once a conversion has succeeded, so a
 * caller can put a default there beforehand.
 */
#include "server/objects/FieldConversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace TBServer::Requests {

namespace {

// Text made of blanks alone gives an empty view, which ParseWhole refuses, so " \n" is a failure
// and not zero.
std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// from_chars takes a minus sign but no plus sign.
std::string_view DropPlusSign(std::string_view text) {
    // The plus stays when another sign follows: without that test "+-5" would become "-5" and be
    // accepted. A lone "+" also stays and fails in from_chars.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') return text.substr(1);
    return text;
}

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    T parsed{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    // For "12x" from_chars reports no error but stops at the x, so the second test is what refuses
    // it.
    if (error != std::errc() || stop != end) return false;
    out = parsed;
    return true;
}

template <typename Int>
bool ParseIntegerText(const std::string& text, Int& out) {
    return ParseWhole(DropPlusSign(TrimBlanks(text)), out);
}

// Rounds to the nearest integer, halves to even, and stores it when it fits.
template <typename Int>
bool RoundToInteger(double value, Int& out) {
    if (!std::isfinite(value)) return false;
    const double rounded = std::nearbyint(value);
    // Both limits are powers of two, so the doubles hold them exactly.
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    // The upper bound is the negated minimum because the maximum of int64_t has no exact double.
    // For int32_t it is 2147483648.0: 2147483647.5 rounds up to that and is refused.
    constexpr double kBeyond = -kLowest;
    if (rounded < kLowest || rounded >= kBeyond) return false;
    out = static_cast<Int>(rounded);
    return true;
}

template <typename Int>
bool NarrowInteger(const JsonValue& value, Int& out) {
    std::optional<int64_t> whole = value.ToInt64();
    if (!whole) return false;
    if (*whole < std::numeric_limits<Int>::min() || *whole > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(*whole);
    return true;
}

template <typename Int>
bool ConvertToInteger(const JsonValue& value, Int& out) {
    if (value.IsInteger()) return NarrowInteger(value, out);
    if (const float* f = value.AsFloat()) return RoundToInteger(static_cast<double>(*f), out);
    if (const double* d = value.AsDouble()) return RoundToInteger(*d, out);
    // Only whole numbers pass as text: "42" is taken, while "42.0" stops at the point and is
    // refused.
    if (const auto* text = value.AsString()) return ParseIntegerText(*text, out);
    return false;
}

// to_chars gives the shortest text that reads back to the same value of the type it is handed. A
// float must therefore not be widened on the way: 0.1f gives "0.1", but as a double it would give
// "0.10000000149011612".
template <typename Float>
std::string FloatingText(Float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool TryConvert(const JsonValue& value, bool& out) {
    const bool* flag = value.AsBool();
    if (flag == nullptr) return false;
    out = *flag;
    return true;
}

bool TryConvert(const JsonValue& value, std::optional<JsonTable>& out) {
    const JsonTable* table = value.AsTable();
    if (table == nullptr) return false;
    out = *table;
    return true;
}

bool TryConvert(const JsonValue& value, int32_t& out) { return ConvertToInteger(value, out); }

bool TryConvert(const JsonValue& value, int64_t& out) { return ConvertToInteger(value, out); }

bool TryConvert(const JsonValue& value, float& out) {
    if (const float* f = value.AsFloat()) {
        out = *f;
        return true;
    }
    if (const int32_t* i = value.AsInt32()) {
        out = static_cast<float>(*i);
        return true;
    }
    if (const int64_t* l = value.AsInt64()) {
        out = static_cast<float>(*l);
        return true;
    }
    if (const uint64_t* u = value.AsUInt64()) {
        out = static_cast<float>(*u);
        return true;
    }
    if (const double* d = value.AsDouble()) {
        // Narrowing a finite double outside the float range is undefined, so 1e39 is refused
        // before the cast. Infinities and NaN have float counterparts and go through.
        if (std::isfinite(*d) && std::abs(*d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(*d);
        return true;
    }
    if (const auto* text = value.AsString()) return ParseWhole(DropPlusSign(TrimBlanks(*text)), out);
    return false;
}

bool TryConvert(const JsonValue& value, std::optional<std::string>& out) {
    if (const auto* text = value.AsString()) {
        out = *text;
        return true;
    }
    if (const int32_t* i = value.AsInt32()) {
        out = std::to_string(*i);
        return true;
    }
    if (const int64_t* l = value.AsInt64()) {
        out = std::to_string(*l);
        return true;
    }
    if (const uint64_t* u = value.AsUInt64()) {
        out = std::to_string(*u);
        return true;
    }
    if (const float* f = value.AsFloat()) {
        out = FloatingText(*f);
        return true;
    }
    if (const double* d = value.AsDouble()) {
        out = FloatingText(*d);
        return true;
    }
    return false;
}

}  // namespace TBServer::Requests
