// The wall-clock stamp the log puts before each line of its file,
// "2026-01-31T23:59:59.123Z ".
#pragma once

#include <cstddef>
#include <string_view>

namespace testsupport {

// The length of the stamp `line` begins with, 0 when it begins with none.
inline std::size_t LogStampLength(std::string_view line) {
    constexpr std::string_view shape = "0000-00-00T00:00:00.000Z ";
    if (line.size() < shape.size()) return 0;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i]) return 0;
    }
    return shape.size();
}

}  // namespace testsupport
