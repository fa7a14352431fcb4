// Lets test failures show a JsonValue as its JSON text.
#pragma once

#include <ostream>

#include "core/utils/json/JsonSerializer.h"

namespace TBCore::Utils {

inline void PrintTo(const JsonValue& value, std::ostream* out) {
    static constexpr const char* KIND_NAMES[] = {"null",  "bool",   "int32",  "int64", "uint64",
                                                 "float", "double", "string", "list",  "table"};
    const std::optional<std::string> text = JsonSerializer::JsonEncode(value);
    *out << KIND_NAMES[static_cast<int>(value.GetKind())] << " " << (text ? *text : "<unwritable>");
}

}  // namespace TBCore::Utils
