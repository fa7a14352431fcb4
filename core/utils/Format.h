// Invariant-culture formatting of composite format strings and numbers, for
// the texts of localisation files and other content. Those texts are outside
// input: nothing here throws, reads past its arguments or grows with a width
// taken from the text.
//
// Composite formats: each item "{index[,alignment][:format]}" becomes its
// argument, padded to the alignment (right-aligned, or left with a minus);
// "{{" and "}}" stand for single braces. An item that is not well formed, or
// whose index has no argument ("{5}" with two arguments, a lone "{" or "}",
// "{x}", "{0,500}"), is kept as written and the text is logged once.
//
// Number formats, for arguments that are numbers:
// - standard: N (grouped thousands), F (fixed point), D (integers only,
//   zero-padded), either case, with an optional precision up to MAX_WIDTH
//   ("n0", "N2", "F1", "D3"); N and F default to 2 decimals;
// - custom patterns: '0' (a digit, zero when there is none), '#' (a digit
//   when there is one), '.' (the decimal point), ',' between integer
//   placeholders (group thousands) or right before the point or the end
//   (divide by 1000 each), '%' (times 100), 'quoted' or "quoted" text and
//   backslash escapes; every other character is copied ("#,##0", "00:00",
//   "0.0 'km'"). Sections (';') and exponents are not supported: those
//   characters are copied like any other.
// Rounding is half away from zero on the exact value. A format that is none
// of these ("zz", "G", "X2"), has no digit placeholder, asks for more than
// MAX_WIDTH decimals or does not suit the argument (D for 2.5), and any format
// on a text, a boolean or null, gives the argument's plain text.
//
// Plain texts: integers in decimal; floating values in their shortest
// round-trip digits, in exponent form from 1E+15 (1E+07 for floats) and
// below 1E-05 ("1E+20", "1.5E-07"); "NaN", "Infinity", "-Infinity"; "True"
// and "False"; null, lists and tables as the empty text. A value that shows
// as zero never carries a minus sign.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/utils/JsonValue.h"

namespace TBCore::Utils {

class Format {
public:
    Format() = delete;

    // Caps alignments and precisions read from format texts.
    static constexpr int MAX_WIDTH = 100;

    static std::string Composite(std::string_view format, const std::vector<JsonValue>& arguments);
    // One value with one number format; the empty format gives the plain text.
    static std::string Value(const JsonValue& value, std::string_view format = {});
};

}  // namespace TBCore::Utils
