/*
 * Checks how a decoded JSON table is written into the fields of a server object: which kinds
 * convert, how numbers round and which values are skipped. Most tests turn JSON text into a table
 * with `Table`, hand it to `ParseResponse` and read the fields back, while one builds the table in
 * code. Objects that start from `Preset` show a skipped value by keeping their old one. The later
 * tests cover repeated parsing, partial parsing finished by `Populate`, and a key that is declared
 * twice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using servertest::Sample;
using servertest::Table;

namespace {

// Every scalar field starts from a value no case converts to, so a skipped
// value shows as that value.
Sample Preset() {
    Sample sample;
    sample.flag = true;
    sample.count = 99;
    sample.big = 99;
    sample.ratio = 9.5f;
    sample.name = "keep";
    sample.extra = JsonTable{{"keep", 1}};
    return sample;
}

// One row of the conversion test. `field` reads the checked member back as a `JsonValue`, so that
// a single comparison in the loop serves every kind of field; `name` is printed on failure, since
// the rows share one assertion.
struct ScalarCase {
    const char* name;
    std::string json;
    std::function<JsonValue(const Sample&)> field;
    JsonValue expected;
};

JsonValue Flag(const Sample& s) { return s.flag; }
JsonValue Count(const Sample& s) { return s.count; }
JsonValue Big(const Sample& s) { return s.big; }
JsonValue Ratio(const Sample& s) { return s.ratio; }
// Text and table fields may be unset, so these two readers test for that before dereferencing and
// return a default `JsonValue` instead. A field that was wrongly cleared then fails the comparison
// rather than breaking the run.
JsonValue Name(const Sample& s) { return s.name ? JsonValue(*s.name) : JsonValue(); }
JsonValue Extra(const Sample& s) { return s.extra ? JsonValue(*s.extra) : JsonValue(); }

// Must stay equal to the `extra` that `Preset` sets, because the rows for skipped tables expect
// this value.
const JsonValue kKeptExtra = JsonTable{{"keep", 1}};

}  // namespace

TEST(ServerObjectParse, ScalarFieldsTakeTheirKindOrAConversionAndSkipTheRest) {
    // Numbers with a fraction of one half go to the even neighbour, so 2.5 gives 2 but 3.5 gives
    // 4. The range rows sit just past a limit or far beyond it: 2147483648 is one more than the
    // largest `int32_t`, and 4294967296 is 2^32, which would turn into 0 if its upper bits were
    // simply cut off. Expecting 99 in these rows proves that the value is dropped, neither wrapped
    // nor clamped.
    const ScalarCase cases[] = {
        {"int from int", R"({"count": 7})", Count, int32_t{7}},
        {"int from float rounds down below half", R"({"count": 2.4})", Count, int32_t{2}},
        {"int from float, half to even down", R"({"count": 2.5})", Count, int32_t{2}},
        {"int from float, half to even up", R"({"count": 3.5})", Count, int32_t{4}},
        {"int from negative half", R"({"count": -2.5})", Count, int32_t{-2}},
        {"int from int64 that fits", R"({"count": 000000000042})", Count, int32_t{42}},
        {"int from int64 beyond 32 bits skipped", R"({"count": 2147483648})", Count, int32_t{99}},
        {"int from float beyond 32 bits skipped", R"({"count": 3.0e10})", Count, int32_t{99}},
        {"int from integer text", R"({"count": "12"})", Count, int32_t{12}},
        {"int from signed text with blanks", R"({"count": " -12 "})", Count, int32_t{-12}},
        {"int from text with a point skipped", R"({"count": "1.5"})", Count, int32_t{99}},
        {"int from text that is no number skipped", R"({"count": "12abc"})", Count, int32_t{99}},
        {"int from text beyond 32 bits skipped", R"({"count": "4294967296"})", Count, int32_t{99}},
        {"int from bool skipped", R"({"count": true})", Count, int32_t{99}},
        {"int from list skipped", R"({"count": [1]})", Count, int32_t{99}},
        {"int from table skipped", R"({"count": {"a": 1}})", Count, int32_t{99}},
        {"int null leaves the field", R"({"count": null})", Count, int32_t{99}},
        {"int absent leaves the field", R"({})", Count, int32_t{99}},
        {"long from int widens", R"({"big": 5})", Big, int64_t{5}},
        {"long from int64", R"({"big": 12345678901234})", Big, int64_t{12345678901234}},
        {"long from float rounds half to even", R"({"big": 6.5})", Big, int64_t{6}},
        {"long from text", R"({"big": "-9000000000"})", Big, int64_t{-9000000000}},
        {"long from float beyond 64 bits skipped", R"({"big": 1.0e30})", Big, int64_t{99}},
        {"long from text beyond 64 bits skipped", R"({"big": "99999999999999999999"})", Big, int64_t{99}},
        {"long from bool skipped", R"({"big": false})", Big, int64_t{99}},
        {"float from int", R"({"ratio": 1})", Ratio, 1.0f},
        {"float from int64", R"({"ratio": 12345678901})", Ratio, 12345678901.0f},
        {"float from float", R"({"ratio": 0.25})", Ratio, 0.25f},
        {"float from numeric text", R"({"ratio": "2.25"})", Ratio, 2.25f},
        {"float from text with exponent", R"({"ratio": "1e3"})", Ratio, 1000.0f},
        {"float from text beyond range skipped", R"({"ratio": "1e60"})", Ratio, 9.5f},
        {"float from other text skipped", R"({"ratio": "abc"})", Ratio, 9.5f},
        {"float from bool skipped", R"({"ratio": true})", Ratio, 9.5f},
        {"text from text", R"({"name": "hi"})", Name, "hi"},
        {"text from empty text", R"({"name": ""})", Name, ""},
        {"text from int", R"({"name": 7})", Name, "7"},
        {"text from int64", R"({"name": 12345678901234})", Name, "12345678901234"},
        {"text from float", R"({"name": 2.5})", Name, "2.5"},
        {"text from bool skipped", R"({"name": true})", Name, "keep"},
        {"text from list skipped", R"({"name": []})", Name, "keep"},
        {"text null leaves the field", R"({"name": null})", Name, "keep"},
        {"bool from bool", R"({"flag": false})", Flag, false},
        {"bool from int skipped", R"({"flag": 0})", Flag, true},
        {"bool from text skipped", R"({"flag": "false"})", Flag, true},
        {"table from table", R"({"extra": {"a": [1, 2]}})", Extra, JsonTable{{"a", TBCore::Utils::JsonList{1, 2}}}},
        {"table from list skipped", R"({"extra": [1]})", Extra, kKeptExtra},
        {"table from text skipped", R"({"extra": "x"})", Extra, kKeptExtra},
    };
    for (const ScalarCase& c : cases) {
        // A fresh object for each row keeps an earlier conversion from passing for a kept value.
        Sample sample = Preset();
        sample.ParseResponse(Table(c.json), true);
        EXPECT_EQ(c.field(sample), c.expected) << c.name;
    }
}

TEST(ServerObjectParse, ASkippedValueDoesNotStopTheOtherFields) {
    Sample sample = Preset();
    // Two values cannot convert, a word for `count` and a table for `big`, and `unknown` matches
    // no field. They are mixed with good values so that giving up at the first bad one would leave
    // `name` or `ratio` at its preset.
    sample.ParseResponse(Table(R"({"count": "bad", "name": "ok", "big": {}, "ratio": 0.5, "unknown": 1})"), true);
    EXPECT_EQ(sample.count, 99);
    EXPECT_EQ(sample.name, "ok");
    EXPECT_EQ(sample.big, 99);
    EXPECT_EQ(sample.ratio, 0.5f);
}

TEST(ServerObjectParse, ValuesBuiltByCodeConvertLikeDecodedOnes) {
    // These values go into the table without passing through the decoder. 7.5 rounds to the even
    // 8, the largest `uint64_t` does not fit `int64_t`, and 1.0e300 is finite as a double but far
    // above the largest float, so the last two leave their fields alone.
    const JsonTable table{{"count", 7.5},
                          {"big", uint64_t{std::numeric_limits<uint64_t>::max()}},
                          {"ratio", 1.0e300},
                          {"name", 0.5}};
    Sample sample = Preset();
    sample.ParseResponse(table, true);
    EXPECT_EQ(sample.count, 8);
    EXPECT_EQ(sample.big, 99) << "beyond the 64-bit signed range";
    EXPECT_EQ(sample.ratio, 9.5f) << "beyond the float range";
    EXPECT_EQ(sample.name, "0.5");
}

TEST(ServerObjectParse, ParsingAgainOverwritesOnlyThePresentKeys) {
    Sample sample;
    sample.ParseResponse(Table(R"({"count": 1, "name": "first", "reward": {"amount": 5, "item": "gem"}})"), true);
    // The second table leaves out `name` at the top and `item` inside `reward`, so the rule is
    // tested at both levels.
    sample.ParseResponse(Table(R"({"count": 2, "reward": {"amount": 6}})"), true);
    EXPECT_EQ(sample.count, 2);
    EXPECT_EQ(sample.name, "first");
    ASSERT_NE(sample.reward, nullptr);
    EXPECT_EQ(sample.reward->amount, 6);
    // Still "gem" because the second parse wrote into the existing nested record; a new `Reward`
    // in its place would have lost the item.
    EXPECT_EQ(sample.reward->item, "gem");
}

TEST(ServerObjectParse, DocumentKeysComeFirstAndPartialParsingTakesOnlyThem) {
    const auto& keys = Sample::Fields().Descriptors();
    // Fatal on purpose, as indexes 0 to 4 are read next. Those five places belong to the
    // document's own keys, which `Sample::Fields` puts ahead of its additions.
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ(keys[0].serverKey, "object_id");
    EXPECT_EQ(keys[4].serverKey, "updated_on");

    Sample sample;
    // With `false`, only the document keys are converted. `count` is in the same table but remains
    // 0 until `Populate` is called.
    sample.ParseResponse(Table(R"({"object_id": "a", "object_type": "sample", "updated_on": 12, "count": 3})"), false);
    EXPECT_FALSE(sample.IsPopulated());
    EXPECT_EQ(sample.objectID, "a");
    EXPECT_EQ(sample.updatedOn, 12);
    EXPECT_EQ(sample.count, 0);
    // Takes no table: the values held back by the partial parse must have been kept by the object,
    // which is how `count` becomes 3 here.
    sample.Populate();
    EXPECT_TRUE(sample.IsPopulated());
    EXPECT_EQ(sample.count, 3);
}

TEST(ServerObjectParse, AKeyDeclaredTwiceKeepsItsFirstField) {
    // Two objects are parsed so that the second one runs on a key map that already exists; it must
    // give the same result as the first.
    servertest::DoubleKey first;
    servertest::DoubleKey second;
    first.ParseResponse(Table(R"({"value": 4})"), true);
    second.ParseResponse(Table(R"({"value": 5})"), true);
    EXPECT_EQ(servertest::DoubleKey::Fields().Descriptors().size(), 1u);
    EXPECT_EQ(first.first, 4);
    EXPECT_EQ(first.second, 0);
    EXPECT_EQ(second.first, 5);
    EXPECT_EQ(&first.GetFields(), &second.GetFields()) << "one key map per class";
}
