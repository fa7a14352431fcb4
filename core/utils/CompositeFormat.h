// Composite format strings, invariant culture: each item
// "{index[,alignment][:formatString]}" is replaced by its argument, and "{{"
// and "}}" stand for literal braces.
//
// Arguments are boxed values. Numbers take the standard formats N (grouped
// thousands), F (fixed point) and D (integers, zero-padded), each with an
// optional precision ("{0:n0}", "{0:F2}", "{0:D3}"); any other format, or one
// that does not suit the argument, gives the argument's plain text. Format
// strings come from content, so nothing here throws: an item that is not
// well formed, or whose index has no argument, is kept as written (logged).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/utils/JsonValue.h"

namespace TBCore::Utils {

class CompositeFormat {
public:
    CompositeFormat() = delete;

    // Caps precisions and alignments taken from format strings.
    static constexpr int MAX_WIDTH = 100;

    static std::string Format(std::string_view format, const std::vector<JsonValue>& arguments);
    // One argument's text for a format string ("" for the plain text).
    static std::string FormatArgument(const JsonValue& argument, std::string_view formatString);
};

}  // namespace TBCore::Utils
