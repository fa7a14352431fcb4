// Decodes saved JSON with the system's codec, also taking back the number
// forms that the codec's writer prints but its reader refuses: exponents
// without a decimal point ("5E-05", "1E+15") and the words NaN, Infinity and
// -Infinity. The codec itself stays as it is, because request keys and
// back-end answers depend on its exact grammar.
#pragma once

#include <optional>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBCore::SaveData {

class LenientJsonReader {
public:
    // The value the text holds, or empty when it is no JSON the writer could
    // have written. Never throws.
    static std::optional<Utils::JsonValue> Decode(std::string_view text);
};

}  // namespace TBCore::SaveData
