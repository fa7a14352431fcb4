/*
 * Checks the exact text JsonSerializer::JsonEncode writes for numbers, strings and containers, and
 * when it gives no text at all. Tables of cases go through ExpectEncodes, which compares character
 * by character, so spacing and the form of exponents matter. The last test sends a document
 * through JsonEncode and JsonDecode and shows both that it survives and that a large integer does
 * not.
 */
#include "core/utils/json/JSON.h"
#include "core/utils/json/JsonSerializer.h"
#include "tests/core/JsonPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

struct EncodeCase {
    const char* name;
    JsonValue value;
    std::string expected;
};

void ExpectEncodes(const EncodeCase& c) {
    const std::optional<std::string> text = JsonSerializer::JsonEncode(c.value);
    // Stops this check before the empty optional would be dereferenced.
    ASSERT_TRUE(text.has_value()) << c.name;
    EXPECT_EQ(*text, c.expected) << c.name;
}

// Wraps the value in one list per level, from the inside out: depth 2 around 1 gives [[1]], and
// depth 0 returns the value unchanged.
JsonValue NestedLists(int depth, JsonValue innermost) {
    JsonValue value = std::move(innermost);
    for (int i = 0; i < depth; ++i) value = JsonValue(JsonList{std::move(value)});
    return value;
}

}  // namespace

TEST(JsonSerializerEncode, NumbersUseFifteenDigitGeneralNotation) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Integers go through the same notation as doubles, so beyond fifteen digits they are rounded.
    // 999999999999999.9 has sixteen digits and rounds up to 10^15, which no longer fits the fixed
    // form and becomes 1E+15. 1000000000000005 is an exact tie at the fifteenth digit and goes
    // down to the even 0. The int32 minimum is spelled as a subtraction because 2147483648 does
    // not fit an int literal.
    const EncodeCase cases[] = {
        {"int32", int32_t{5}, "5"},
        {"negative int32", int32_t{-2147483647 - 1}, "-2147483648"},
        {"fraction", -0.25, "-0.25"},
        {"smallest fixed exponent", 0.0001, "0.0001"},
        {"below it goes scientific", 0.00001, "1E-05"},
        {"scientific keeps digits", 0.000012345, "1.2345E-05"},
        {"fifteen-digit whole number in full", int64_t{999999999999999}, "999999999999999"},
        {"10^15 goes scientific", int64_t{1000000000000000}, "1E+15"},
        {"long integers lose precision", int64_t{1234567890123456789}, "1.23456789012346E+18"},
        {"uint64 maximum", uint64_t{UINT64_MAX}, "1.84467440737096E+19"},
        {"rounding can carry into the next exponent", 999999999999999.9, "1E+15"},
        {"rounding is half to even", 1000000000000005.0, "1E+15"},
        {"float is widened first", 0.1f, "0.100000001490116"},
        {"whole float has no point", 2.0f, "2"},
        {"double", 0.1, "0.1"},
        {"negative zero", -0.0, "0"},
        {"largest double", std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {"three-digit negative exponent", 1e-100, "1E-100"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"infinity", inf, "Infinity"},
        {"negative infinity", -inf, "-Infinity"},
        {"uint16", uint16_t{65535}, "65535"},
        {"int8", int8_t{-128}, "-128"},
    };
    for (const EncodeCase& c : cases) ExpectEncodes(c);
}

TEST(JsonSerializerEncode, StringsAreWrittenAsPrintableAscii) {
    const EncodeCase cases[] = {
        {"e acute and solidus", "\xC3\xA9/", R"("\u00e9/")"},
        {"short escapes", "\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {"other control characters", "\x1F\x7F", R"("\u001f\u007f")"},
        {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
        {"beyond the basic plane", "\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"euro sign", "\xE2\x82\xAC", R"("\u20ac")"},
        {"lone continuation byte", "a\x80" "b", R"("a\ufffdb")"},
        {"truncated sequence", "\xE2\x82", R"("\ufffd\ufffd")"},
        {"overlong form", "\xC0\xAF", R"("\ufffd\ufffd")"},
        {"encoded surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
    };
    for (const EncodeCase& c : cases) ExpectEncodes(c);
}

TEST(JsonSerializerEncode, ContainersUseOneSpaceAfterCommasAndNoneAroundColons) {
    // Filled with Set in an order that is not alphabetical, so that sorted output would fail the
    // case.
    JsonTable ordered;
    ordered.Set("z", 1);
    ordered.Set("a", JsonList{true, false, nullptr});
    ordered.Set("m", JsonTable{});
    const EncodeCase cases[] = {
        {"float in a table", JsonTable{{"k", 0.1f}}, R"({"k":0.100000001490116})"},
        {"insertion order", ordered, R"({"z":1, "a":[true, false, null], "m":{}})"},
        {"empty list", JsonList{}, "[]"},
        {"keys are escaped", JsonTable{{"\xC3\xA9\"", 1}}, R"({"\u00e9\"":1})"},
    };
    for (const EncodeCase& c : cases) ExpectEncodes(c);
}

// A value nested deeper than the reader would accept cannot be written; a
// failure anywhere fails the whole text.
TEST(JsonSerializerEncode, TooDeepAnywhereFailsTheWholeText) {
    const int limit = JsonSerializer::MAX_NESTING_DEPTH;
    EXPECT_TRUE(JsonSerializer::JsonEncode(NestedLists(limit, 1)).has_value());
    EXPECT_FALSE(JsonSerializer::JsonEncode(NestedLists(limit + 1, 1)).has_value());
    // The inner lists alone would just be accepted; the table and the list around them add two
    // levels. The 1 before them can be written, yet no partial text may come back.
    const JsonValue buried(JsonList{1, JsonTable{{"a", NestedLists(limit, 2)}}, 3});
    EXPECT_FALSE(JSON::JsonEncode(buried).has_value());
}

TEST(JsonSerializerEncode, WrittenTextReadsBack) {
    // Equality compares kinds too, so the numbers are chosen to read back as the kind they had: -7
    // is short and gives int32, 2.5 has a point and gives float, and 99999999999 exceeds int32 and
    // gives int64. A double would come back as a float and compare unequal.
    const JsonValue value(JsonTable{
        {"text", "caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\" \\ /\n"},
        {"numbers", JsonList{int32_t{-7}, 2.5f, int64_t{99999999999}}},
        {"nested", JsonTable{{"empty", JsonList{}}, {"flag", false}, {"nothing", nullptr}}},
    });
    const std::optional<std::string> text = JsonSerializer::JsonEncode(value);
    ASSERT_TRUE(text.has_value());
    for (const char c : *text) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
    bool success = false;
    EXPECT_EQ(JsonSerializer::JsonDecode(*text, success), value);
    EXPECT_TRUE(success);
    // 10^15 is written in scientific form, which the reader does not take.
    const std::optional<std::string> big = JsonSerializer::JsonEncode(int64_t{1000000000000000});
    ASSERT_TRUE(big.has_value());
    // The flag is still true from the read above, so the decoder has to clear it. The text 1E+15
    // fails because its exponent follows no point; 1.5e3 would read.
    JsonSerializer::JsonDecode(*big, success);
    EXPECT_FALSE(success);
}
