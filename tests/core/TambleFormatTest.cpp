// The composite formatting behind the localised texts with arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/formats/Format.h"
#include "tests/support/LogCapture.h"

namespace {

using TBCore::Utils::Format;
using TBCore::Utils::JsonValue;

// One row of the tables below. The arguments keep their JSON type, and the type decides the text
// as much as the format does.
struct FormatCase {
    const char* format;
    std::vector<JsonValue> arguments;
    const char* expected;
};

TEST(CompositeFormatting, ReplacesEachItemWithItsArgument) {
    // Doubled braces stand for one literal brace. The number after the comma is a minimum width: 5
    // pads 42 on the left to "   42", and -5 pads it on the right. Null becomes an empty text,
    // which is why two spaces stand between True and 1.5.
    const FormatCase cases[] = {
        {"Level {0}", {JsonValue(12)}, "Level 12"},
        {"No placeholders here", {JsonValue(1), JsonValue("x")}, "No placeholders here"},
        {"{1} before {0}, {1} again", {JsonValue("a"), JsonValue("b")}, "b before a, b again"},
        {"{{0}} is literal, {0} is not", {JsonValue(5)}, "{0} is literal, 5 is not"},
        {"[{0,5}] [{0,-5}]", {JsonValue(42)}, "[   42] [42   ]"},
        {"{0} {1} {2} {3}", {JsonValue(true), JsonValue(nullptr), JsonValue(1.5f), JsonValue(int64_t{-7})},
         "True  1.5 -7"},
        {"{0}", {JsonValue(0.1)}, "0.1"},
        {"{0}", {JsonValue(1e20f)}, "1E+20"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(Format::Composite(c.format, c.arguments), c.expected) << c.format;
}

TEST(CompositeFormatting, StandardNumericFormats) {
    // Rounding works on the stored binary value, with halves going away from zero. 2.25 is stored
    // exactly and gives 2.3, while 2.675 is stored slightly below that and gives 2.67. Rounding
    // may add a digit group, as 999.5 becomes 1,000, and a value that rounds to zero loses its
    // minus sign.
    const FormatCase cases[] = {
        {"{0:n0}", {JsonValue(1234567)}, "1,234,567"},
        {"{0:N0}", {JsonValue(-1234567)}, "-1,234,567"},
        {"{0:N}", {JsonValue(1234)}, "1,234.00"},
        {"{0:N2}", {JsonValue(1234.5678)}, "1,234.57"},
        {"{0:n0}", {JsonValue(999.5f)}, "1,000"},
        {"{0:F1}", {JsonValue(2.25)}, "2.3"},
        {"{0:F2}", {JsonValue(0.125f)}, "0.13"},
        {"{0:F2}", {JsonValue(2.675)}, "2.67"},
        {"{0:N1}", {JsonValue(-999999.96)}, "-1,000,000.0"},
        {"{0:F3}", {JsonValue(7)}, "7.000"},
        {"{0:F0}", {JsonValue(-0.4)}, "0"},
        {"{0:D3}", {JsonValue(7)}, "007"},
        {"{0:D}", {JsonValue(int64_t{-42})}, "-42"},
        {"{0:N0}", {JsonValue(123)}, "123"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(Format::Composite(c.format, c.arguments), c.expected) << c.format;
}

TEST(CompositeFormatting, FormatsThatDoNotSuitTheArgumentGiveItsPlainText) {
    // D takes whole numbers only, Q is no known format, 999 decimals are refused, and a text has
    // no numeric form. The argument is still shown, just without the format.
    const FormatCase cases[] = {
        {"{0:D2}", {JsonValue(2.5)}, "2.5"},
        {"{0:Q}", {JsonValue(5)}, "5"},
        {"{0:N999}", {JsonValue(5)}, "5"},
        {"{0:n0}", {JsonValue("text")}, "text"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(Format::Composite(c.format, c.arguments), c.expected) << c.format;
}

// Content texts are outside input: a bad item never throws and never reads
// past the arguments.
TEST(CompositeFormatting, ItemsThatAreNotWellFormedAreKeptAsWritten) {
    // Covers an index past the arguments, unmatched braces, indices that are not plain numbers or
    // do not fit an int, and an excessive width. Only the bad item is kept: "{0} and {" still has
    // its good item replaced by 5.
    const FormatCase cases[] = {
        {"{1}", {JsonValue(5)}, "{1}"},
        {"{0} and {", {JsonValue(5)}, "5 and {"},
        {"close } alone", {}, "close } alone"},
        {"{x} {0}", {JsonValue(1)}, "{x} 1"},
        {"{-1}", {JsonValue(1)}, "{-1}"},
        {"{99999999999}", {JsonValue(1)}, "{99999999999}"},
        {"{0,9999}", {JsonValue(1)}, "{0,9999}"},
    };
    for (const FormatCase& c : cases) {
        // Made anew for each case, so a warning from an earlier row cannot satisfy the check for
        // this one.
        testsupport::LogCapture log;
        EXPECT_EQ(Format::Composite(c.format, c.arguments), c.expected) << c.format;
        EXPECT_TRUE(log.Any(platform::LogLevel::Warning)) << c.format;
    }
}

}  // namespace
