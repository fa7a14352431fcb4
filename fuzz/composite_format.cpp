// Feeds arbitrary text to the formatter, as a composite format over one
// argument of each kind and as a number format. Content texts reach it
// unchecked, so it must never crash, read past its arguments or change a
// text that holds no braces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/utils/formats/Format.h"
#include "platform/frame/Log.h"

using TBCore::Utils::Format;
using TBCore::Utils::JsonValue;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::vector<JsonValue>& Arguments() {
    static const std::vector<JsonValue> arguments = {
        JsonValue(-1234567),
        JsonValue(std::numeric_limits<int64_t>::min()),
        JsonValue(std::numeric_limits<uint64_t>::max()),
        JsonValue(-0.125f),
        JsonValue(std::numeric_limits<double>::max()),
        JsonValue(5e-324),
        JsonValue(std::numeric_limits<double>::quiet_NaN()),
        JsonValue("text {0}"),
        JsonValue(true),
        JsonValue(nullptr),
    };
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::Log::SetMinimumLevel(platform::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string composite = Format::Composite(text, Arguments());
    if (text.find_first_of("{}") == std::string::npos) Check(composite == text);
    for (const JsonValue& argument : Arguments()) Format::Value(argument, text);
    return 0;
}
