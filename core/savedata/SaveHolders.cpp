/*
 * Converts between typed lists and the JSON text in which collections are saved. WriteRecord
 * builds one object whose members are arrays, ReadRecord decodes such a text back into a table,
 * and the HolderElement conversions turn single JSON values into C++ types. Failure is reported as
 * an empty optional throughout.
 */
#include "core/savedata/SaveHolders.h"

#include <charconv>
#include <limits>

#include "core/savedata/LenientJsonReader.h"
#include "core/utils/json/JsonSerializer.h"

namespace TBCore::SaveData {

using Utils::JsonValue;

std::optional<std::string> HolderElement<std::string>::FromJson(const JsonValue& value) {
    if (const auto* text = value.AsString()) return *text;
    return std::nullopt;
}

std::optional<bool> HolderElement<bool>::FromJson(const JsonValue& value) {
    if (const bool* flag = value.AsBool()) return *flag;
    return std::nullopt;
}

std::optional<int32_t> HolderElement<int32_t>::FromJson(const JsonValue& value) {
    const std::optional<int64_t> number = value.ToInt64();
    // Out-of-range integers are refused instead of being wrapped by the cast: 2147483648 gives
    // nothing.
    if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

std::optional<int64_t> HolderElement<int64_t>::FromJson(const JsonValue& value) { return value.ToInt64(); }

std::optional<float> HolderElement<float>::FromJson(const JsonValue& value) {
    if (const float* number = value.AsFloat()) return *number;
    const std::optional<double> number = value.ToDouble();
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

namespace HolderJson {

namespace {

// Integers in full: the codec writes those of 10^15 and more as floats.
bool AppendElement(std::string& out, const JsonValue& element) {
    if (const std::optional<int64_t> integer = element.IsInteger() ? element.ToInt64() : std::nullopt) {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
        // cannot run out of room and its error code needs no check.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *integer);
        out.append(buffer, result.ptr);
        return true;
    }
    const std::optional<std::string> text = Utils::JsonSerializer::JsonEncode(element);
    if (!text) return false;
    out += *text;
    return true;
}

}  // namespace

std::optional<std::string> WriteRecord(
    std::initializer_list<std::pair<const char*, const Utils::JsonList*>> members) {
    std::string out = "{";
    for (const auto& [name, list] : members) {
        // The text is just "{" before the first member, so a size above 1 means a comma is due.
        // Lists [1,2] and [] named a and b give {"a":[1,2],"b":[]}.
        if (out.size() > 1) out += ',';
        out += '"';
        // The name is copied without escaping, so it must hold no quotes or backslashes.
        out += name;
        out += "\":[";
        for (size_t i = 0; i < list->size(); ++i) {
            if (i > 0) out += ',';
            // One element that cannot be encoded voids the whole record, so no shortened list is
            // returned.
            if (!AppendElement(out, (*list)[i])) return std::nullopt;
        }
        out += ']';
    }
    out += '}';
    return out;
}

std::optional<Utils::JsonTable> ReadRecord(std::string_view text) {
    // The lenient reader is needed because float elements may have been written as 5E-05 or NaN,
    // which the strict decoder refuses.
    std::optional<JsonValue> value = LenientJsonReader::Decode(text);
    if (!value || !value->IsTable()) return std::nullopt;
    return std::move(*value->AsTable());
}

}  // namespace HolderJson

}  // namespace TBCore::SaveData
