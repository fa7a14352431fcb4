#include "core/utils/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/utils/json/JsonSerializer.h"
#include "core/utils/json/Utf8.h"

namespace TBCore::Utils {

namespace {

constexpr int64_t FIFTEEN_DIGITS = 1000000000000000;  // 10^15

void AppendUnitEscape(std::string& out, uint32_t unit) {
    static constexpr char HEX[] = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', HEX[(unit >> 12) & 0xF], HEX[(unit >> 8) & 0xF], HEX[(unit >> 4) & 0xF],
                            HEX[unit & 0xF]};
    out.append(escape, 6);
}

bool IsPlainAscii(char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; }

// The 15 significant digits of a finite, non-zero value, trailing zeros
// dropped, and the decimal exponent of the first one. Rounding is exact,
// half to even, and independent of the C locale.
struct Decimal {
    bool negative;
    char digits[15];
    int count;
    int exponent;
};

Decimal ToDecimal(double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    // The text is [-]d.dddddddddddddde(+|-)dd[d].
    Decimal decimal{};
    const char* p = buffer;
    decimal.negative = *p == '-';
    if (decimal.negative) ++p;
    for (; *p != 'e'; ++p) {
        if (*p != '.') decimal.digits[decimal.count++] = *p;
    }
    std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, decimal.exponent);
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
    return decimal;
}

void AppendFixed(std::string& out, const Decimal& d) {
    if (d.exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<size_t>(d.count));
        return;
    }
    const int integerDigits = d.exponent + 1;
    if (d.count <= integerDigits) {
        out.append(d.digits, static_cast<size_t>(d.count));
        out.append(static_cast<size_t>(integerDigits - d.count), '0');
        return;
    }
    out.append(d.digits, static_cast<size_t>(integerDigits));
    out += '.';
    out.append(d.digits + integerDigits, static_cast<size_t>(d.count - integerDigits));
}

void AppendScientific(std::string& out, const Decimal& d) {
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, static_cast<size_t>(d.count - 1));
    }
    out += 'E';
    out += d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
}

}  // namespace

JsonWriter::JsonWriter() { m_out.reserve(JsonSerializer::BUILDER_CAPACITY); }

bool JsonWriter::WriteValue(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonKind::String: WriteString(*value.AsString()); return true;
        case JsonKind::Table: return WriteTable(*value.AsTable());
        case JsonKind::List: return WriteList(*value.AsList());
        case JsonKind::Int32: WriteInteger(*value.AsInt32()); return true;
        case JsonKind::Int64: WriteInteger(*value.AsInt64()); return true;
        case JsonKind::UInt64: {
            const uint64_t number = *value.AsUInt64();
            if (number < static_cast<uint64_t>(FIFTEEN_DIGITS)) {
                WriteInteger(static_cast<int64_t>(number));
            } else {
                AppendNumber(m_out, static_cast<double>(number));
            }
            return true;
        }
        case JsonKind::Float: AppendNumber(m_out, static_cast<double>(*value.AsFloat())); return true;
        case JsonKind::Double: AppendNumber(m_out, *value.AsDouble()); return true;
        case JsonKind::Null: m_out += "null"; return true;
        case JsonKind::Bool: m_out += *value.AsBool() ? "true" : "false"; return true;
    }
    return false;
}

void JsonWriter::AppendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Negative zero is written as plain zero.
    if (value == 0.0) {
        out += '0';
        return;
    }
    const Decimal decimal = ToDecimal(value);
    if (decimal.negative) out += '-';
    if (decimal.exponent >= -4 && decimal.exponent < 15) {
        AppendFixed(out, decimal);
    } else {
        AppendScientific(out, decimal);
    }
}

bool JsonWriter::WriteTable(const JsonTable& table) {
    if (m_depth >= JsonSerializer::MAX_NESTING_DEPTH) return false;
    ++m_depth;
    m_out += '{';
    bool first = true;
    for (const auto& [key, value] : table) {
        if (!first) m_out += ", ";
        first = false;
        WriteString(key);
        m_out += ':';
        if (!WriteValue(value)) return false;
    }
    m_out += '}';
    --m_depth;
    return true;
}

bool JsonWriter::WriteList(const JsonList& list) {
    if (m_depth >= JsonSerializer::MAX_NESTING_DEPTH) return false;
    ++m_depth;
    m_out += '[';
    bool first = true;
    for (const JsonValue& element : list) {
        if (!first) m_out += ", ";
        first = false;
        if (!WriteValue(element)) return false;
    }
    m_out += ']';
    --m_depth;
    return true;
}

// Printable ASCII as itself, the usual short escapes, every other UTF-16
// code unit as \u and four lower-case hex digits.
void JsonWriter::WriteString(std::string_view text) {
    m_out += '"';
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t runStart = pos;
        while (pos < text.size() && IsPlainAscii(text[pos])) ++pos;
        m_out.append(text.substr(runStart, pos - runStart));
        if (pos >= text.size()) break;
        const uint32_t cp = Utf8::DecodeOne(text, pos);
        switch (cp) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\b': m_out += "\\b"; break;
            case '\f': m_out += "\\f"; break;
            case '\n': m_out += "\\n"; break;
            case '\r': m_out += "\\r"; break;
            case '\t': m_out += "\\t"; break;
            default:
                if (cp >= 0x10000) {
                    AppendUnitEscape(m_out, 0xD800 + ((cp - 0x10000) >> 10));
                    AppendUnitEscape(m_out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    AppendUnitEscape(m_out, cp);
                }
        }
    }
    m_out += '"';
}

// Integers below 10^15 in magnitude are exact in a double and written in
// full, which is what the general path would give, only faster.
void JsonWriter::WriteInteger(int64_t value) {
    if (value <= -FIFTEEN_DIGITS || value >= FIFTEEN_DIGITS) {
        AppendNumber(m_out, static_cast<double>(value));
        return;
    }
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

}  // namespace TBCore::Utils
