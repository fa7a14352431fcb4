/*
 * Checks the texts made from typed arguments, both for composite strings with numbered items and
 * for single values under a standard letter or a custom pattern. Many cases are table rows run
 * through one helper, which also checks for a logged warning: a malformed item is kept as written
 * and logged, while an unsuitable format quietly gives the value's plain text. Fixed-decimal
 * output is compared with the rounded full digits of the same value as well, on edge values and on
 * seeded random ones. The C++ type of an argument matters throughout, since float, double and the
 * integer widths can give different texts for the same number.
 */
#include "core/utils/formats/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/utils/formats/DecimalText.h"
#include "core/utils/formats/StandardNumberFormat.h"
#include "tests/support/LogCapture.h"

namespace {

using TBCore::Utils::Format;
using TBCore::Utils::JsonValue;

struct FormatCase {
    const char* format;
    std::vector<JsonValue> arguments;
    const char* expected;
};

// Each row has a log capture of its own, and the warning flag holds for the whole table. Rows that
// log and rows that do not therefore belong in separate calls.
void ExpectFormats(const std::vector<FormatCase>& cases, bool expectWarning) {
    for (const FormatCase& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(Format::Composite(c.format, c.arguments), c.expected) << c.format;
        EXPECT_EQ(log.Any(platform::LogLevel::Warning), expectWarning) << c.format;
    }
}

TEST(Format, ItemsTakeTheirArgumentsInAnyOrderWithAlignment) {
    // Alignment is a least width counted in characters, not bytes: "äö" takes four bytes in UTF-8
    // and still gets two blanks to reach width 4. A positive width pads on the left, a negative
    // one on the right. The format is applied before the padding, so 7 under D2 becomes 07 and
    // then gains one blank in width 3. Doubled braces give one literal brace.
    ExpectFormats(
        {
            {"Level {0}", {12}, "Level 12"},
            {"No placeholders here", {1, "x"}, "No placeholders here"},
            {"{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
            {"{{0}} is literal, {0} is not", {5}, "{0} is literal, 5 is not"},
            {"[{0,5}] [{0,-5}] [{0, 3}]", {42}, "[   42] [42   ] [ 42]"},
            {"[{0,4}]", {"äö"}, "[  äö]"},
            {"[{0,3:D2}]", {7}, "[ 07]"},
            {"{0 }", {7}, "7"},
        },
        false);
}

TEST(Format, PlainTextsOfEveryKind) {
    // Null gives an empty text and negative zero loses its sign. A float is written with the
    // digits that identify it as a float: 0.1f reads 0.1, although its exact value starts
    // 0.1000000015, as the F10 row of the next test shows.
    ExpectFormats(
        {
            {"{0}|{1}|{2}", {true, false, nullptr}, "True|False|"},
            {"{0}|{1}", {int64_t{-7}, std::numeric_limits<uint64_t>::max()}, "-7|18446744073709551615"},
            {"{0}|{1}|{2}", {1.5f, 0.1f, 1234567.0f}, "1.5|0.1|1234567"},
            {"{0}|{1}", {1e7f, 1e20f}, "1E+07|1E+20"},
            {"{0}|{1}|{2}", {0.1, 123456789012345.0, 1e15}, "0.1|123456789012345|1E+15"},
            {"{0}|{1}|{2}", {0.0001, 1.5e-7, -0.0}, "0.0001|1.5E-07|0"},
            {"{0}|{1}|{2}",
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<float>::infinity()},
             "NaN|Infinity|-Infinity"},
            {"[{0}]", {JsonValue::MakeList()}, "[]"},
        },
        false);
}

TEST(Format, StandardNumberFormatsRoundHalfAwayFromZeroOnTheExactValue) {
    // Rounding looks at the stored binary value, not at the literal. 2.25 and 0.125 are exact
    // halves and go away from zero, to 2.3 and 0.13; 2.675 is stored slightly below the half and
    // gives 2.67. Subtracting 2^-55 from 0.125 puts it just under the half, so it must give 0.12.
    // The sign is settled after rounding, which is why -0.4 under F0 reads 0.
    ExpectFormats(
        {
            {"{0:n0}", {1234567}, "1,234,567"},
            {"{0:N0}", {-1234567}, "-1,234,567"},
            {"{0:N}", {1234}, "1,234.00"},
            {"{0:N2}", {1234.5678}, "1,234.57"},
            {"{0:n0}", {999.5f}, "1,000"},
            {"{0:N2}", {std::numeric_limits<int64_t>::max()}, "9,223,372,036,854,775,807.00"},
            {"{0:N0}", {1e21}, "1,000,000,000,000,000,000,000"},
            {"{0:F1}", {2.25}, "2.3"},
            {"{0:F1}", {0.05}, "0.1"},
            {"{0:F2}", {0.125f}, "0.13"},
            {"{0:F2}", {2.675}, "2.67"},
            {"{0:F10}", {0.1f}, "0.1000000015"},
            {"{0:F0} {1:N1}", {-0.4, -0.04}, "0 0.0"},
            {"{0:F2}", {5e-324}, "0.00"},
            {"{0:F35}", {std::ldexp(1.0, -30)}, "0.00000000093132257461547851562500000"},
            {"{0:F2}", {0.125 - std::ldexp(1.0, -55)}, "0.12"},
            {"{0:F2}", {-0.125f}, "-0.13"},
            {"{0:D3}", {7}, "007"},
            {"{0:D}", {int64_t{-42}}, "-42"},
            {"{0:d1}", {0}, "0"},
        },
        false);
}

// F of a float or double with up to four decimals is worked out on the
// value's binary parts; it must read exactly as the value's full digits
// rounded, on halves, tiny and huge values, and both signs.
TEST(Format, FixedOfFloatingValuesMatchesTheirExactDigits) {
    // Builds the reference text from the value's full decimal digits. The integer part can be
    // empty, for which 0 is written, and the fraction is appended as it stands, so Round has to
    // leave exactly the wanted number of decimals. The sign is chosen last: -0.005 at no decimals
    // has become zero and gets none.
    const auto expected = [](double value, int decimals) {
        TBCore::Utils::DecimalText digits = TBCore::Utils::DecimalText::FromFloating(value);
        digits.Round(decimals);
        std::string text = digits.integer.empty() ? "0" : digits.integer;
        if (decimals > 0) text += "." + digits.fraction;
        return (digits.negative && !digits.IsZero() ? "-" : "") + text;
    };
    // Covers both zeros, exact halves, decimals stored just beside a half, the largest double
    // below 0.5, the smallest positive double, and sizes at 2^63 and 2^64. 1.8446744073709551e17
    // reaches 2^64 once it is scaled by 100 for two decimals.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.005, -0.005, 0.125, 2.675, 1.005, 0.045, 9.995,
                                  5e-324, -5e-324, 1e-30, 0.49999999999999994, 1.8446744073709551e17,
                                  1.8446744073709551e19, 9.2233720368547758e18, 1e21, -1e300, 123456.785};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(17);
    for (int i = 0; i < 4000; ++i) {
        // The exponent runs from -40 to 39 and the factor below from -1000 to 1000 in steps of
        // 0.001, so sizes reach about 5.5e14.
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 80) - 40);
        const double value = (static_cast<double>(random() % 2'000'001) - 1'000'000.0) / 1'000.0 * scale;
        values.push_back(value);
        // Adds the nearest float, widened back to a double, which has at most 24 significant bits.
        values.push_back(static_cast<double>(static_cast<float>(value)));
    }
    for (const double value : values) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            const std::string format = "F" + std::to_string(decimals);
            EXPECT_EQ(Format::Value(JsonValue(value), format), expected(value, decimals)) << value << " " << format;
            const auto single = static_cast<float>(value);
            // -1e300 has no finite float, so it is checked as a double alone.
            if (!std::isfinite(single)) continue;
            EXPECT_EQ(Format::Value(JsonValue(single), format), expected(single, decimals)) << single << " " << format;
        }
    }
    EXPECT_EQ(Format::Value(JsonValue(-0.0f), "F2"), "0.00");
    // -0.004 rounds to zero and loses its sign, while -0.006 below reaches -0.01 and keeps it.
    EXPECT_EQ(Format::Value(JsonValue(-0.004f), "F2"), "0.00");
    EXPECT_EQ(Format::Value(JsonValue(-0.006f), "F2"), "-0.01");
    EXPECT_EQ(Format::Value(JsonValue(std::numeric_limits<float>::quiet_NaN()), "F2"), "NaN");
    EXPECT_EQ(Format::Value(JsonValue(-std::numeric_limits<double>::infinity()), "F2"), "-Infinity");
}

// The rounded units stand for the text: values with equal units read the
// same (a negative value that rounds to zero has no sign), and values the
// units cannot hold have none.
TEST(Format, FixedUnitsReadAsTheFixedTextAndKeyIt) {
    using TBCore::Utils::StandardNumberFormat;
    // Chosen so that some values share a text and close neighbours do not: 1.234 and 1.2349 both
    // read 1.23, while 0.125 and 0.124999 read 0.13 and 0.12.
    const double values[] = {1.234, 1.2349, 1.235, 0.125, 0.124999, -0.004, 0.004, -0.0, 0.0, -0.006,
                             99.995, -99.995, 1e17, static_cast<double>(0.1f), 5e-324};
    for (const double a : values) {
        const auto units = StandardNumberFormat::ToFixedUnits(a, 2);
        ASSERT_TRUE(units.has_value()) << a;
        // Starts with a letter so the check also shows that the text is appended, not replaced.
        std::string text = "x";
        StandardNumberFormat::AppendFixedUnits(text, *units, 2);
        EXPECT_EQ(text, "x" + Format::Value(JsonValue(a), "F2")) << a;
        // Compares each value with the whole list in both directions: equal units must mean equal
        // texts, and different units different texts. Units that are too fine or too coarse would
        // both fail here.
        for (const double b : values) {
            const bool sameText = Format::Value(JsonValue(a), "F2") == Format::Value(JsonValue(b), "F2");
            EXPECT_EQ(*units == *StandardNumberFormat::ToFixedUnits(b, 2), sameText) << a << " " << b;
        }
    }
    // The size limit at two decimals lies between 1e17, which has units above, and -2e17, which
    // has none.
    const double none[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e300, -2e17};
    for (const double value : none) EXPECT_FALSE(StandardNumberFormat::ToFixedUnits(value, 2)) << value;
    // The number of decimals has a range too: one past the maximum, or below zero, gives no units
    // even for 1.0.
    EXPECT_FALSE(StandardNumberFormat::ToFixedUnits(1.0, StandardNumberFormat::FIXED_UNITS_MAX_DECIMALS + 1));
    EXPECT_FALSE(StandardNumberFormat::ToFixedUnits(1.0, -1));
}

struct StandardCase {
    const char* format;
    JsonValue value;
    const char* expected;
};

// Every standard letter on the value kinds it takes, with the precision and
// rounding edges; a format that does not suit the value gives its plain text.
TEST(Format, StandardNumberFormatsOfTheInvariantCulture) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Some rows turn on an order of steps. G rounds before it picks its form: 99.5 under G2
    // becomes 100, which needs three digits, so it reads 1E+02. P multiplies before it rounds:
    // 0.125 under P0 is 12.5, then 13. Size alone does not bring the exponent form: 1e15 reads
    // 1E+15, but 1234567890123456.0, with as many integer digits, is written out. X follows the
    // argument's width, so -1 gives 8 digits as an int and 16 as an int64_t, and its precision is
    // a minimum that cuts nothing off.
    const StandardCase cases[] = {
        // currency: the invariant sign, negative values in parentheses
        {"C", 1234.5, "¤1,234.50"},
        {"c0", 1234.5, "¤1,235"},
        {"C", -1234.567, "(¤1,234.57)"},
        {"C3", 7, "¤7.000"},
        {"C", -0.001, "¤0.00"},
        // digits: integers only
        {"D5", int64_t{-42}, "-00042"},
        {"d", std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
        {"D2", 2.5, "2.5"},
        // scientific: 6 decimals by default, at least 3 exponent digits
        {"E", 1234.5, "1.234500E+003"},
        {"e2", 1234.5, "1.23e+003"},
        {"E", -12345, "-1.234500E+004"},
        {"E0", 15, "2E+001"},
        {"E1", 0.125, "1.3E-001"},
        {"E3", 9999.5, "1.000E+004"},
        {"E", 0.0, "0.000000E+000"},
        {"E", -0.0, "0.000000E+000"},
        {"E", 1e300, "1.000000E+300"},
        {"E2", 5e-324, "4.94E-324"},
        {"E2", std::numeric_limits<int64_t>::max(), "9.22E+018"},
        {"E10", 1, "1.0000000000E+000"},
        // fixed: 2 decimals by default
        {"F", 1.5f, "1.50"},
        {"F3", 7, "7.000"},
        {"F0", 0.5, "1"},
        {"F0", -2.5, "-3"},
        {"F2", 1.005, "1.00"},
        // general without a precision: the shortest round-trip text
        {"G", 1234.5, "1234.5"},
        {"G", 0.1, "0.1"},
        {"G0", 2.5, "2.5"},
        {"G", -7, "-7"},
        {"G", 1e15, "1E+15"},
        {"g", 1e15, "1e+15"},
        {"G", 1234567890123456.0, "1234567890123456"},
        {"G", 0.0001, "0.0001"},
        {"G", 0.00001, "1E-05"},
        {"G", 0.1f, "0.1"},
        {"G", 1e7f, "1E+07"},
        {"G", 12345678.0f, "12345678"},
        {"G", -0.0, "0"},
        // general with a precision: significant digits, exponent form from
        // the precision on
        {"G3", 1234.5, "1.23E+03"},
        {"G4", 1234.5, "1235"},
        {"G2", 0.125, "0.13"},
        {"G2", 99.5, "1E+02"},
        {"G5", 0.00001234, "1.234E-05"},
        {"g3", 0.0001, "0.0001"},
        {"G3", 12345, "1.23E+04"},
        {"g2", 150, "1.5e+02"},
        {"G10", 12345, "12345"},
        {"G17", 0.1, "0.10000000000000001"},
        {"G100", 0.1, "0.1000000000000000055511151231257827021181583404541015625"},
        // grouped: 2 decimals by default
        {"N1", 1234567.25, "1,234,567.3"},
        {"n", 0, "0.00"},
        // percent: times 100, grouped, then " %"
        {"P", 0.256, "25.60 %"},
        {"P0", 1, "100 %"},
        {"P0", 0.125, "13 %"},
        {"P1", -0.125, "-12.5 %"},
        {"p", 12345.6789, "1,234,567.89 %"},
        {"P", -0.00001, "0.00 %"},
        // round trip: the precision is ignored
        {"R", 1.0 / 3.0, "0.3333333333333333"},
        {"r", 1e20, "1e+20"},
        {"R5", 2.5, "2.5"},
        {"R", 0.1f, "0.1"},
        {"R", 42, "42"},
        // hexadecimal: integers only, negative values at their own width
        {"X", 255, "FF"},
        {"x", 255, "ff"},
        {"X8", 255, "000000FF"},
        {"X", 0, "0"},
        {"X", -1, "FFFFFFFF"},
        {"X4", std::numeric_limits<int32_t>::min(), "80000000"},
        {"x", int64_t{-1}, "ffffffffffffffff"},
        {"X2", std::numeric_limits<int64_t>::min(), "8000000000000000"},
        {"X", std::numeric_limits<uint64_t>::max(), "FFFFFFFFFFFFFFFF"},
        {"X", 2.5, "2.5"},
        {"x2", 1.5f, "1.5"},
        // values that are not finite, under any letter
        {"C", nan, "NaN"},
        {"E", infinity, "Infinity"},
        {"P", -std::numeric_limits<float>::infinity(), "-Infinity"},
        {"G5", infinity, "Infinity"},
        {"R", -infinity, "-Infinity"},
        {"X", nan, "NaN"},
        // unknown letters and precisions past the cap
        {"Q", 5, "5"},
        {"Y2", 5, "5"},
        {"E101", 5, "5"},
        {"G1000000000", 5, "5"},
        {"C-1", 5, "5"},
        {"E", "text", "text"},
        {"X", true, "True"},
    };
    for (const StandardCase& c : cases) {
        // The message adds the value under R, since the same letter appears in many rows.
        EXPECT_EQ(Format::Value(c.value, c.format), c.expected) << c.format << " on " << Format::Value(c.value, "R");
    }
    // The currency sign counts as one character, so "¤5" gets five blanks to fill width 7. "50 %"
    // is four characters and gets six.
    EXPECT_EQ(Format::Composite("[{0,10:P0}] [{1,7:C0}] [{2,-12:e}]", {0.5, 5, 1}), "[      50 %] [     ¤5] [1.000000e+000]");
    // The largest precision allowed: two characters for "1.", then MAX_WIDTH digits, then the five
    // of "E+000".
    EXPECT_EQ(Format::Value(1, "E" + std::to_string(Format::MAX_WIDTH)).size(), 2u + Format::MAX_WIDTH + 5u);
}

TEST(Format, CustomPatterns) {
    // The first colon ends the item's index and later ones belong to the pattern. Digits fill the
    // places from the right and any surplus goes to the front: 12345 under 00:00 reads 123:45. A #
    // place leaves out a zero, so 0 under #.## gives an empty text, but a # before a later 0 is
    // written, hence 2.50. Each trailing comma divides by a thousand: 1234567890 with two of them
    // is 1234.56789, rounded to 1,235.
    ExpectFormats(
        {
            {"{0:#,##0}", {1234567}, "1,234,567"},
            {"{0:#,##0}", {0}, "0"},
            {"{0:#,##0}", {-1234.5}, "-1,235"},
            {"{0:#,##0}", {999.5}, "1,000"},
            {"{0:00:00}|{1:00:00}|{2:00:00}", {125, 5, 12345}, "01:25|00:05|123:45"},
            {"{0:0.0 'km'}", {2.25}, "2.3 km"},
            {"{0:#.##}|{1:#.##}|{2:#.##}", {0.5, 0, 1}, ".5||1"},
            {"{0:0.00}|{1:.00}", {1, 1.5}, "1.00|1.50"},
            {"{0:0.#0}", {2.5}, "2.50"},
            {"{0:0%}", {0.256}, "26%"},
            {"{0:#,##0,,}", {1234567890}, "1,235"},
            {"{0:0000}", {-12}, "-0012"},
            {"{0:\\#0 \"pts\"}", {5}, "#5 pts"},
            {"{0:0.00}", {-0.001}, "0.00"},
            {"{0:0 'unclosed}", {5}, "5 unclosed"},
        },
        false);
    // Value takes the bare pattern without braces or index, and an empty one gives the plain text.
    EXPECT_EQ(Format::Value(1234, "#,##0"), "1,234");
    EXPECT_EQ(Format::Value(7, "00:00"), "00:07");
    EXPECT_EQ(Format::Value(2.5, ""), "2.5");
}

// Widths and precisions come from content, so they are capped; a value's
// size is not, and is still written in full.
TEST(Format, LargeValuesAndWidthsStayBounded) {
    const std::string huge = Format::Composite("{0:N2}", {std::numeric_limits<double>::max()});
    EXPECT_EQ(huge.substr(0, 28), "179,769,313,486,231,570,814,");
    // 309 integer digits need 102 commas, as (309 - 1) / 3 rounds down to 102, and ".00" adds
    // three characters.
    EXPECT_EQ(huge.size(), 309u + 102u + 3u);
    EXPECT_EQ(Format::Composite("{0,100}", {1}).size(), 100u);
    EXPECT_EQ(Format::Composite("{0:" + std::string(50'000, '#') + "}", {1}), "1");
    // One decimal place past the cap turns the whole pattern down and leaves the plain 1; a
    // pattern that was applied would have written its zeros.
    EXPECT_EQ(Format::Composite("{0:." + std::string(Format::MAX_WIDTH + 1, '0') + "}", {1}), "1");
    EXPECT_EQ(Format::Composite("{0:F100}", {1}).size(), 102u);
}

// A format that is none of the known ones, or does not suit its argument,
// shows the argument's plain text; the item itself is well formed.
TEST(Format, UnknownOrUnsuitableFormatsGiveThePlainText) {
    // No row may log a warning, because falling back to the plain text is not treated as an error.
    // A pattern made of quoted text alone has no place for a digit, so it falls back as well.
    ExpectFormats(
        {
            {"{0:zz}", {5}, "5"},
            {"{0:Q}|{1:Y2}|{2:K}", {1.5, 255, 3}, "1.5|255|3"},
            {"{0:N999}", {5}, "5"},
            {"{0:D2}", {2.5}, "2.5"},
            {"{0:n0}|{1:0}|{2:#,##0}", {"text", true, nullptr}, "text|True|"},
            {"{0:0.00}|{1:N2}", {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<float>::infinity()},
             "NaN|Infinity"},
            {"{0:'only text'}", {5}, "5"},
        },
        false);
}

// Content texts are outside input: a bad item never throws and never reads
// past the arguments; it stays in the text as written, and the text is logged.
TEST(Format, ItemsThatAreNotWellFormedAreKeptAsWritten) {
    // A bad item does not spoil its neighbours: "{x} {0}" still fills the second. An index beyond
    // the arguments is kept as written, unlike a null argument, which gives an empty text. Width
    // 100 is accepted in the test of large widths, while -101 is refused here.
    ExpectFormats(
        {
            {"{5}", {1, 2}, "{5}"},
            {"{0}", {}, "{0}"},
            {"{", {}, "{"},
            {"}", {}, "}"},
            {"{0} and {", {5}, "5 and {"},
            {"{0", {5}, "{0"},
            {"{x} {0}", {1}, "{x} 1"},
            {"{} { 0} {0,} {0,x}", {1}, "{} { 0} {0,} {0,x}"},
            {"{-1}", {1}, "{-1}"},
            {"{99999999999}", {1}, "{99999999999}"},
            {"{0,9999}", {1}, "{0,9999}"},
            {"{0,-101}", {1}, "{0,-101}"},
        },
        true);
}

}  // namespace
