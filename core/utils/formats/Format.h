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
// Number formats, for arguments that are numbers (integers and floating
// values), as the invariant culture writes them:
// - standard: a letter, either case, and an optional precision up to
//   MAX_WIDTH:
//     C  currency, "¤1,234.50", negative "(¤1,234.50)"; 2 decimals by default;
//     D  integers only: the digits, zero-padded to the precision;
//     E  scientific, "1.234500E+003", at least 3 exponent digits; 6 decimals
//        by default; e writes "e";
//     F  fixed point; N the same with thousands grouped; 2 decimals by default;
//     G  general: without a precision (or G0) the plain text below; with one,
//        that many significant digits without trailing zeros, in exponent form
//        ("1.23E+04", at least 2 exponent digits) when the exponent reaches
//        the precision or is below -4; g writes "e";
//     P  percent: the value times 100, grouped, then " %"; 2 decimals by default;
//     R  round trip: the plain text; the precision is ignored;
//     X  integers only: hexadecimal, a negative value in two's complement of
//        its own width (32 or 64 bits), zero-padded to the precision; x writes
//        small letters;
// - custom patterns: '0' (a digit, zero when there is none), '#' (a digit
//   when there is one), '.' (the decimal point), ',' between integer
//   placeholders (group thousands) or right before the point or the end
//   (divide by 1000 each), '%' (times 100), 'quoted' or "quoted" text and
//   backslash escapes; every other character is copied ("#,##0", "00:00",
//   "0.0 'km'"). Sections (';') and exponents are not supported: those
//   characters are copied like any other.
// Rounding is half away from zero on the exact value. A format that is none
// of these ("zz", "Q", "Y2"), has no digit placeholder, asks for more than
// MAX_WIDTH decimals or does not suit the argument (D or X for 2.5), and any
// format on a text, a boolean or null, gives the argument's plain text.
//
// Plain texts: integers in decimal; floating values in their shortest
// round-trip digits, in exponent form once the exponent reaches 15 (7 for
// floats) or the number of those digits, whichever is more, and below
// 1E-04 ("1E+20", "1E-05"); "NaN", "Infinity", "-Infinity"; "True" and
// "False"; null, lists and tables as the empty text. A value that shows as
// zero never carries a minus sign.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"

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
