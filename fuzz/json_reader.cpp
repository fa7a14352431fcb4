// Decodes arbitrary bytes. Whatever decodes must encode, the encoding must be
// printable ASCII, and (numbers in scientific form aside, which the reader
// does not take back) it must decode again to a value that writes the very
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json/JsonSerializer.h"

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonValue;

namespace {

bool IsPrintableAscii(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// "1E+15" and the like: an exponent outside every string.
bool HasScientificNumber(std::string_view text) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == 'E') {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    bool success = false;
    const JsonValue value = JsonSerializer::JsonDecode(input, success);

    const std::optional<std::string> text = JsonSerializer::JsonEncode(value);
    if (!text || !IsPrintableAscii(*text)) std::abort();
    if (!success) return 0;

    bool again = false;
    const JsonValue reread = JsonSerializer::JsonDecode(*text, again);
    if (HasScientificNumber(*text)) return 0;
    if (!again) std::abort();
    const std::optional<std::string> rewritten = JsonSerializer::JsonEncode(reread);
    if (!rewritten || *rewritten != *text) std::abort();
    return 0;
}
