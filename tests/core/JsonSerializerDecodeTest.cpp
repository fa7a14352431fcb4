/*
 * Feeds JSON texts to JsonSerializer::JsonDecode and checks both results: the value returned and
 * the success flag. Tables of cases go through ExpectDecodes, which compares value and flag
 * exactly, kinds included; the tests on floats compare bit patterns instead, with std::from_chars
 * as the reference. The expected values also pin down what a failed read returns, which is null in
 * some cases and a zero or an empty string in others. Nesting limits, views into longer buffers
 * and long escaped texts have tests of their own.
 */
#include "core/utils/json/JSON.h"
#include "core/utils/json/JsonSerializer.h"
#include "tests/core/JsonPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

using TBCore::Utils::JsonKind;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// One text with the value and flag it must give. On failure the value still counts: "1e5" must
// return an int32 zero, not null.
struct DecodeCase {
    const char* name;
    std::string text;
    JsonValue expected;
    bool success;
};

void ExpectDecodes(const DecodeCase& c) {
    // Starts as the opposite of what is expected, so a decoder that leaves the flag untouched
    // fails the case.
    bool success = !c.success;
    const JsonValue value = JsonSerializer::JsonDecode(c.text, success);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(success, c.success) << c.name;
}

// A default-constructed value has kind Null, which is what many of the failing texts return.
const JsonValue kNull;

}  // namespace

TEST(JsonSerializerDecode, NumbersTakeTheirKindFromTheirText) {
    // The length of the digit run, sign included, takes part in the choice of kind. Up to nine
    // characters give int32, ten or eleven give int32 only if the magnitude fits, and twelve or
    // more give int64 even for 000000000001. So -2147483648 becomes int64, because its magnitude
    // 2147483648 is one above the int32 maximum. A failed conversion returns zero of the kind it
    // was heading for: 1.2.3 gives a float zero, and 123456-7890123, at fourteen characters, an
    // int64 zero.
    const DecodeCase cases[] = {
        {"short integer", "123456789", int32_t{123456789}, true},
        {"nine characters with sign", "-12345678", int32_t{-12345678}, true},
        {"ten digits within int32", "2147483647", int32_t{2147483647}, true},
        {"eleven with sign within int32", "-2147483647", int32_t{-2147483647}, true},
        {"ten digits beyond int32", "2147483648", int64_t{2147483648}, true},
        {"int32 minimum has magnitude beyond int32", "-2147483648", int64_t{-2147483648LL}, true},
        {"twelve characters always int64", "100000000000", int64_t{100000000000}, true},
        {"leading zeros, twelve characters", "000000000001", int64_t{1}, true},
        {"int64 maximum", "9223372036854775807", int64_t{INT64_MAX}, true},
        {"beyond 64 bits", "9223372036854775808", int64_t{0}, false},
        {"point gives a float", "1.0", 1.0f, true},
        {"float nearest to 0.1", "0.1", 0.1f, true},
        {"negative float", "-2.5", -2.5f, true},
        {"float with exponent", "1.5e3", 1500.0f, true},
        {"float with signed exponent", "2.5E-2", 0.025f, true},
        {"trailing point", "7.", 7.0f, true},
        {"point right after sign", "-.5", -0.5f, true},
        {"tiny float reads as zero", "1.0e-50", 0.0f, true},
        {"float beyond range does not convert", "1.0e39", 0.0f, false},
        {"exponent without point", "1e5", int32_t{0}, false},
        {"two points", "1.2.3", 0.0f, false},
        {"sign inside digits", "12-3", int32_t{0}, false},
        {"sign inside long digits", "12345-67890", int32_t{0}, false},
        {"sign inside very long digits", "123456-7890123", int64_t{0}, false},
        {"lone minus", "-", int32_t{0}, false},
        {"exponent without digits", "1.5e", 0.0f, false},
        {"run stops at other characters", "12abc", int32_t{12}, true},
        {"leading whitespace", " \t\r\n42", int32_t{42}, true},
    };
    for (const DecodeCase& c : cases) ExpectDecodes(c);
}

// Plain decimals take a quicker road than other number texts; it must land
// on the float nearest the text every time, also for texts that sit right
// at or next to the point halfway between two floats.
TEST(JsonSerializerDecode, DecimalsReadAsTheFloatNearestTheirText) {
    // These are hard to round. 16777217 is 2^24 + 1, exactly halfway between the floats 16777216
    // and 16777218, and the tie goes to the even one, 16777216. 9007199254740993 is 2^53 + 1, the
    // first whole number a double cannot hold. Others carry more digits than a double keeps.
    std::vector<std::string> texts = {"0.0", "-0.0", "16777217.0", "0.1", "3.4028234", "9007199254740993.0",
                                      "123456789012345678.9", "1.0000000000000000001", "0.0000000000000000000001"};
    for (float f = 1e-6f; f < 1e12f; f *= 1.37f) {
        // The midpoint of two neighbouring floats needs just one more bit than a float has, so the
        // double holds it exactly. Printed with few digits it lands slightly to one side, which is
        // where a reader that rounds twice would pick the wrong neighbour.
        const double halfway = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
        for (const int digits : {9, 12, 15, 17}) {
            char buffer[64];
            // Turns a count of significant digits into decimals. For a value near 2500, log10
            // truncates to 3, so 9 digits become 9 - 3 - 1 = 5 decimals. At least one decimal is
            // kept, because without a point the text would be read as an integer.
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, halfway, std::chars_format::fixed,
                                           std::max(1, digits - static_cast<int>(std::log10(halfway)) - 1));
            texts.emplace_back(buffer, end.ptr);
        }
    }
    for (const std::string& text : texts) {
        float expected = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        bool success = false;
        const JsonValue value = JsonSerializer::JsonDecode(text, success);
        ASSERT_TRUE(value.IsFloat()) << text;
        EXPECT_TRUE(success) << text;
        // Comparing bits catches an error of a single step and also tells -0.0 from 0.0, which
        // compare equal as floats.
        EXPECT_EQ(std::bit_cast<uint32_t>(*value.AsFloat()), std::bit_cast<uint32_t>(expected)) << text;
    }
}

// Digits are read several at a time: every length, followed by more of the
// document or by the end of the text, and after a point, reads its value.
TEST(JsonSerializerDecode, NumbersOfEveryLengthInsideADocumentAndAtItsEnd) {
    // Eighteen digits is the longest run used, so each prefix fits int64 with either sign and
    // std::stoll cannot overflow.
    const std::string digits = "987654321098765432";
    for (size_t length = 1; length <= digits.size(); ++length) {
        const std::string number = digits.substr(0, length);
        const int64_t value = std::stoll(number);
        // The fraction is cut so that the whole number has at most nineteen digits. Length 3 gives
        // 987.987, length 10 adds nine decimals, and length 18 still gets one.
        const std::string decimal = number + "." + digits.substr(0, std::min<size_t>(length, 19 - length));
        float nearest = 0.0f;
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), nearest);
        const std::string texts[] = {number, "-" + number, "[" + number + ",-" + number + "]",
                                     R"({"n":)" + number + "}"};
        for (const std::string& text : texts) {
            bool success = false;
            const JsonValue decoded = JsonSerializer::JsonDecode(text, success);
            EXPECT_TRUE(success) << text;
            // Find returns null on a value that is not a table, so a bare number falls through to
            // the next line and is checked itself. A list gives its first element and an object
            // its member "n".
            const JsonValue* first = decoded.IsList() ? &decoded.AsList()->front() : decoded.Find("n");
            if (first == nullptr) first = &decoded;
            // ToInt64 is used because the kind changes with the length, from int32 to int64. Only
            // the bare negative text starts with a minus; the list holds its negative number last,
            // and that is checked separately below.
            EXPECT_EQ(first->ToInt64(), text.starts_with("-") ? -value : value) << text;
            if (decoded.IsList()) {
                EXPECT_EQ(decoded.AsList()->back().ToInt64(), -value) << text;
            }
        }
        for (const std::string& text : {decimal, "[" + decimal + "]"}) {
            const JsonValue decoded = JsonSerializer::JsonDecode(text);
            const JsonValue& read = decoded.IsList() ? decoded.AsList()->front() : decoded;
            ASSERT_TRUE(read.IsFloat()) << text;
            EXPECT_EQ(std::bit_cast<uint32_t>(*read.AsFloat()), std::bit_cast<uint32_t>(nearest)) << text;
        }
    }
}

TEST(JsonSerializerDecode, TokensAndKeywords) {
    // Decoding stops after the first complete value, so "truex" is true and "{}garbage" an empty
    // table. A number has to start with a digit or a minus: ".5" fails although "-.5" reads.
    const DecodeCase cases[] = {
        {"true", "true", true, true},
        {"false", "false", false, true},
        {"null", "null", kNull, true},
        {"keywords match as prefixes", "truex", true, true},
        {"whitespace before keyword", "\n null", kNull, true},
        {"short keyword", "tru", kNull, false},
        {"plus cannot start a number", "+1", kNull, false},
        {"point cannot start a number", ".5", kNull, false},
        {"form feed is no whitespace", "\f1", kNull, false},
        {"empty text", "", kNull, false},
        {"blanks only", "  \t ", kNull, false},
        {"stray closer", "]", kNull, false},
        {"trailing text ignored", "{}garbage", JsonTable{}, true},
    };
    for (const DecodeCase& c : cases) ExpectDecodes(c);
}

TEST(JsonSerializerDecode, ObjectsAndArraysAreLenientAboutCommas) {
    // A failure inside a container discards the whole container and returns null, even where the
    // same text alone would return a zero or an empty string. In the row on equal names, the bytes
    // FF and FE both read as U+FFFD, so the second member replaces the first.
    const DecodeCase cases[] = {
        {"mixed array", "[1, 2.5, true, null]", JsonList{int32_t{1}, 2.5f, true, nullptr}, true},
        {"stray commas", "[,1,,2,]", JsonList{1, 2}, true},
        {"no commas", "[1 2]", JsonList{1, 2}, true},
        {"only a comma", "{,}", JsonTable{}, true},
        {"second member wins", R"({"a":1,"a":2})", JsonTable{{"a", 2}}, true},
        {"names equal once read as text", "{\"\xFF\":1,\"\xFE\":2}", JsonTable{{"\xEF\xBF\xBD", 2}}, true},
        {"nested", R"({"a":{"b":[{}]}})", JsonTable{{"a", JsonTable{{"b", JsonList{JsonTable{}}}}}}, true},
        {"unterminated array", "[1", kNull, false},
        {"unclosed object", R"({"a":1)", kNull, false},
        {"missing colon", R"({"a" 1})", kNull, false},
        {"missing value", R"({"a":})", kNull, false},
        {"failing number fails the array", "[1, 1e5]", kNull, false},
        {"failing string fails the object", R"({"a":"\uzzzz"})", kNull, false},
        {"colon in an array", "[:]", kNull, false},
    };
    for (const DecodeCase& c : cases) ExpectDecodes(c);
}

// A member name is read as a string even when no quote opens it: the
// character in the quote's place is consumed unexamined.
TEST(JsonSerializerDecode, MemberNameConsumesWhateverStandsForItsQuote) {
    // The 1 is taken as the opening quote and the real quote then closes the name at once, leaving
    // it empty. In the next text the t is lost the same way and "rue" remains. In the last one the
    // colon is taken, and no closing quote follows.
    ExpectDecodes({"digit for quote", R"({1":2})", JsonTable{{"", 2}}, true});
    ExpectDecodes({"keyword for quote", R"({true":2})", JsonTable{{"rue", 2}}, true});
    ExpectDecodes({"colon for quote runs off the end", "{:1}", kNull, false});
}

TEST(JsonSerializerDecode, StringsAndEscapes) {
    // Two failures must be told apart. Four characters that are not hex, or a surrogate without
    // its partner, give an empty string, while an escape with fewer than four characters left or a
    // missing closing quote gives null. For the valid pair, d83d contributes 0x3D * 0x400 = 0xF400
    // and de00 contributes 0x200; adding 0x10000 gives U+1F600, the four bytes F0 9F 98 80.
    const DecodeCase cases[] = {
        {"plain", R"("abc")", "abc", true},
        {"short escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t", true},
        {"unknown escape dropped", R"("a\qb")", "ab", true},
        {"basic plane escape", R"("\u00e9")", "\xC3\xA9", true},
        {"upper-case hex", R"("\u00C9")", "\xC3\x89", true},
        {"three-byte escape", R"("\u20ac")", "\xE2\x82\xAC", true},
        {"nul escape", R"("a\u0000b")", std::string("a\0b", 3), true},
        {"surrogate pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80", true},
        {"the two characters between halves are not examined", R"("\ud83dxyde00")", "\xF0\x9F\x98\x80", true},
        {"raw UTF-8 copied", "\"\xC3\xA9 \xF0\x9F\x98\x80\"", "\xC3\xA9 \xF0\x9F\x98\x80", true},
        {"bytes that are no UTF-8 read as U+FFFD", "\"a\xFF\xC3\"", "a\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"control characters copied", "\"a\nb\x01\"", "a\nb\x01", true},
        {"escape cut short at the end", R"("\u12)", kNull, false},
        {"not hex", R"("\uzzzz")", "", false},
        {"lone low surrogate", R"("\ude00")", "", false},
        {"high surrogate alone", R"("\ud83dabc")", "", false},
        {"high surrogate then non-surrogate", R"("\ud83d\u0041")", "", false},
        {"high surrogate at the end", R"("\ud83d)", "", false},
        {"unterminated", R"("abc)", kNull, false},
        {"ends after backslash", R"("abc\)", kNull, false},
    };
    for (const DecodeCase& c : cases) ExpectDecodes(c);
}

// Characters are counted as the text's own characters, not as bytes: "é"
// is one character, so fewer than four follow the u.
TEST(JsonSerializerDecode, EscapeLengthCountsCharactersNotBytes) {
    // The two é take four bytes, so counting bytes would find enough input and return an empty
    // string for bad hex. Counted as characters the escape is cut short, which gives null.
    ExpectDecodes({"two-byte characters", "\"\\u\xC3\xA9\xC3\xA9", kNull, false});
    ExpectDecodes({"four characters, not hex", "\"\\u\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "", false});
}

TEST(JsonSerializerDecode, NestingBeyondTheLimitFailsInsteadOfExhaustingTheStack) {
    // Taken from the serializer itself, so the test follows when the limit is changed.
    const int limit = JsonSerializer::MAX_NESTING_DEPTH;
    const auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
    };
    bool success = false;
    const JsonValue deepest = JsonSerializer::JsonDecode(nested(limit, '[', ']'), success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(deepest.IsList());

    // Objects count towards the limit as well: the last text wraps lists nested exactly to the
    // limit in one object, which makes it one level too deep.
    for (const std::string& text : {nested(limit + 1, '[', ']'), std::string(100000, '['),
                                    std::string(100000, '{'), R"({"a":)" + nested(limit, '[', ']') + "}"}) {
        // Reset for each text, since the previous failure left it false and would hide a decoder
        // that does not set it.
        success = true;
        EXPECT_TRUE(JsonSerializer::JsonDecode(text, success).IsNull());
        EXPECT_FALSE(success);
    }
}

TEST(JsonSerializerDecode, NullTextAndTheOneArgumentForm) {
    bool success = true;
    // The cast selects the overload that takes a pointer to a string, where null means there is no
    // text at all.
    EXPECT_TRUE(JsonSerializer::JsonDecode(static_cast<const std::string*>(nullptr), success).IsNull());
    EXPECT_FALSE(success);
    const std::string text = R"({"k":[1]})";
    EXPECT_EQ(JsonSerializer::JsonDecode(&text), JsonValue(JsonTable{{"k", JsonList{1}}}));
    // This form has no flag, so a failed number looks just like a real zero to the caller.
    EXPECT_EQ(JsonSerializer::JsonDecode("1e5"), JsonValue(int32_t{0}));
    EXPECT_EQ(JSON::JsonDecode(text), JsonSerializer::JsonDecode(text));
    static_assert(JSON::TOKEN_NULL == 11 && JSON::BUILDER_CAPACITY == 2000);
}

// Bytes past the end of the view must never be read, whatever the text: a
// view into a longer buffer ends exactly where the view says.
TEST(JsonSerializerDecode, NeverReadsPastTheEndOfTheText) {
    // The quoted pair takes 14 characters: two quotes and two escapes of six. Every shorter cut
    // must fail, and from 14 on the string is complete and the blanks and "tru" behind it are
    // ignored.
    const std::string buffer = R"("\ud83d\ude00"  tru)";
    for (size_t length = 0; length <= buffer.size(); ++length) {
        bool success = false;
        const JsonValue value = JsonSerializer::JsonDecode(std::string_view(buffer).substr(0, length), success);
        if (length < 14) EXPECT_FALSE(success) << length;
        else EXPECT_EQ(value, JsonValue("\xF0\x9F\x98\x80")) << length;
    }
    // The view ends after "tru", yet the e that would complete the keyword is the very next byte
    // in memory. Reading one byte too far would return true here instead of null.
    EXPECT_TRUE(JsonSerializer::JsonDecode(std::string_view("truex", 3)).IsNull());
    EXPECT_TRUE(JsonSerializer::JsonDecode(std::string_view("12345", 2)) == JsonValue(12));
}

// An answer carried as the text of another one is long and full of escapes;
// the texts read after it must not see any of it.
TEST(JsonSerializerDecode, LongEscapedTextsAndTheTextsAfterThem) {
    JsonList items;
    // Each item holds two quotes and a newline, which have to be escaped when written. The 4000
    // items come to roughly 75,000 characters, above the 64 * 1024 asserted below.
    for (int i = 0; i < 4000; ++i) items.emplace_back("item \"" + std::to_string(i) + "\"\n");
    const std::string inner = *JsonSerializer::JsonEncode(JsonValue(JsonTable{{"items", std::move(items)}}));
    // Writing the text as a string escapes its quotes and backslashes a second time. Short strings
    // follow the long one, with and without escapes, to show that nothing of it leaks into them.
    const std::string outer =
        *JsonSerializer::JsonEncode(JsonValue(JsonList{inner, "a\tb", inner.substr(0, 100), "plain"}));
    ASSERT_GT(inner.size(), 64u * 1024u);

    bool success = false;
    const JsonValue decoded = JsonSerializer::JsonDecode(outer, success);
    ASSERT_TRUE(success);
    EXPECT_EQ(decoded, JsonValue(JsonList{inner, "a\tb", inner.substr(0, 100), "plain"}));
    // Decoding the carried text and writing it again must give the same characters, which also
    // relies on tables keeping their insertion order.
    EXPECT_EQ(JsonSerializer::JsonEncode(JsonSerializer::JsonDecode(*decoded.AsList()->front().AsString())), inner);
}
