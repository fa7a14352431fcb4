/*
 * Parses a sample with every kind of field and checks the two forms it can be written in.
 * GenerateHashTable gives the back end's form: server keys, no file-only fields, null objects and
 * dictionaries as empty tables, and on request only the uploadable keys. Save and Load use the
 * form for the cache file: member names, file-only fields included and nulls kept, so that an
 * object comes back exactly. The last test checks the field descriptors, which tell the kind, key
 * and upload flag of each field.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using servertest::Reward;
using servertest::Sample;
using servertest::Table;

namespace {

// Leaf records carry no "bonus": a null nested object writes as an empty
// table, which is all that differs in the written form.
const char* const kFullSample = R"({
    "object_id": "s1", "object_type": "sample", "deleted_on": 0, "created_on": 1, "updated_on": 2,
    "flag": true, "count": 3, "big": 12345678901234, "ratio": 0.5, "name": "n", "extra": {"k": [1, "v"]},
    "reward": {"amount": 4, "item": "gem", "bonus": {"amount": 5, "item": null}},
    "numbers": [1, 2], "names": ["a", null], "switches": [true, false],
    "rewards": [{"amount": 6, "item": "x"}, null], "grid": [[1], null],
    "scores": {"a": 1}, "rewards_by_name": {"r": {"amount": 7, "item": "y"}},
    "weights": {"w": {"z": 0.25}}, "tags_by_name": {"t": ["u"]}
})";

// Differs from the input in three places, each a Reward whose missing "bonus" is written as {}:
// the innermost reward, the first of "rewards" and the entry "r". The null inside "rewards" stays
// null, because the empty table stands for a null field and not for a null array slot.
const char* const kFullSampleWritten = R"({
    "object_id": "s1", "object_type": "sample", "deleted_on": 0, "created_on": 1, "updated_on": 2,
    "flag": true, "count": 3, "big": 12345678901234, "ratio": 0.5, "name": "n", "extra": {"k": [1, "v"]},
    "reward": {"amount": 4, "item": "gem", "bonus": {"amount": 5, "item": null, "bonus": {}}},
    "numbers": [1, 2], "names": ["a", null], "switches": [true, false],
    "rewards": [{"amount": 6, "item": "x", "bonus": {}}, null], "grid": [[1], null],
    "scores": {"a": 1}, "rewards_by_name": {"r": {"amount": 7, "item": "y", "bonus": {}}},
    "weights": {"w": {"z": 0.25}}, "tags_by_name": {"t": ["u"]}
})";

// Numbers of either integer kind write the same text.
std::string Text(const JsonTable& table) { return JSON::JsonEncode(JsonValue(table)).value_or("<unwritable>"); }

}  // namespace

TEST(ServerObjectHashTable, WritesEveryMappedKeyBackAsItWasParsed) {
    Sample sample;
    sample.ParseResponse(Table(kFullSample), true);
    const JsonTable written = sample.GenerateHashTable(false);
    // Compared as encoded text because a parsed number and a written one may be of different
    // integer kinds, which would make equal values differ.
    EXPECT_EQ(Text(written), Text(Table(kFullSampleWritten)));
    EXPECT_FALSE(written.Contains("localOnly")) << "file-only fields are not the back end's";
}

TEST(ServerObjectHashTable, NullFieldsWriteAsTheBackEndExpects) {
    Sample empty;
    // Nothing has been parsed here, so each field is written from its default. All mapped keys are
    // present even so, and the lookups below can be dereferenced.
    const JsonTable written = empty.GenerateHashTable(false);
    EXPECT_EQ(*written.Find("reward"), JsonValue(JsonTable{})) << "a null nested object is an empty table";
    EXPECT_EQ(*written.Find("scores"), JsonValue(JsonTable{})) << "a null dictionary is an empty table";
    EXPECT_TRUE(written.Find("numbers")->IsNull()) << "a null array is null";
    EXPECT_TRUE(written.Find("name")->IsNull());
    EXPECT_TRUE(written.Find("extra")->IsNull());
    // The expected value is spelled as a 64-bit zero because the comparison takes the integer kind
    // into account.
    EXPECT_EQ(*written.Find("big"), JsonValue(int64_t{0})) << "64-bit fields keep their kind";
}

TEST(ServerObjectHashTable, OnlyUploadableKeysAtEveryLevel) {
    Sample sample;
    sample.ParseResponse(Table(kFullSample), true);
    // The filter works again inside the nested object: "reward" is uploadable, but of its keys
    // only "amount" is, so item and bonus drop out. A key must be uploadable at its own level and
    // at each level above it.
    const JsonTable expected{{"count", 3}, {"name", "n"}, {"reward", JsonTable{{"amount", 4}}}};
    EXPECT_EQ(JsonValue(sample.GenerateHashTable(true)), JsonValue(expected));

    servertest::Other other;
    other.ParseResponse(Table(R"({"object_id": "o", "label": "l"})"), true);
    EXPECT_TRUE(other.GenerateHashTable(true).Empty()) << "a class with no uploadable key";
}

TEST(ServerObjectHashTable, WritingAnUnpopulatedObjectPopulatesItFirst) {
    Sample sample;
    sample.ParseResponse(Table(R"({"object_id": "s", "count": 8})"), false);
    // The count is still pending at this point. Writing without populating first would send 0 in
    // place of 8, so GenerateHashTable changes the object it is called on.
    EXPECT_EQ(sample.count, 0);
    EXPECT_EQ(*sample.GenerateHashTable(false).Find("count"), JsonValue(8));
    EXPECT_TRUE(sample.IsPopulated());
}

TEST(ServerObjectHashTable, SavedFieldsComeBackExactlyNullsAndFileOnlyFieldsIncluded) {
    Sample sample;
    sample.ParseResponse(Table(kFullSample), true);
    // Neither value can come from the parsed answer; both are set by hand after the parse to show
    // that Save carries them as well.
    sample.localOnly = 42;
    sample.isTempObject = true;
    const JsonTable saved = Sample::Fields().Save(sample);
    EXPECT_EQ(*saved.Find("localOnly"), JsonValue(42));
    EXPECT_EQ(*saved.Find("isTempObject"), JsonValue(true));
    EXPECT_TRUE(saved.Contains("rewardsByName")) << "fields are saved by member name";

    Sample loaded;
    Sample::Fields().Load(loaded, saved);
    EXPECT_EQ(loaded.localOnly, 42);
    EXPECT_TRUE(loaded.isTempObject);
    // The back end's form would turn this null into {}, and reading that back would make an empty
    // Reward. Save has to write a real null for the two to stay distinct.
    EXPECT_EQ(loaded.reward->bonus->bonus, nullptr) << "null stays null, unlike the back end's form";
    EXPECT_EQ((*loaded.rewards)[1], nullptr);
    EXPECT_FALSE((*loaded.grid)[1]);
    // Comparing the back end's form of both objects covers the remaining mapped fields without
    // naming each one.
    EXPECT_EQ(JsonValue(loaded.GenerateHashTable(false)), JsonValue(sample.GenerateHashTable(false)));
}

TEST(ServerObjectHashTable, DescriptorsTellKindKeyAndUpload) {
    using TBServer::Requests::FieldKind;
    const auto& fields = Sample::Fields();
    struct Expect {
        const char* key;
        FieldKind kind;
        bool uploadable;
    };
    const Expect cases[] = {
        {"object_id", FieldKind::String, false}, {"updated_on", FieldKind::Int64, false},
        {"flag", FieldKind::Bool, false},        {"count", FieldKind::Int32, true},
        {"ratio", FieldKind::Float, false},      {"extra", FieldKind::Table, false},
        {"reward", FieldKind::Object, true},     {"grid", FieldKind::Array, false},
        {"weights", FieldKind::Dictionary, false},
    };
    for (const Expect& c : cases) {
        const auto* field = fields.Find(c.key);
        // Lookup is by server key, and an unknown key gives null, so this has to stop the test
        // before the field is used.
        ASSERT_NE(field, nullptr) << c.key;
        EXPECT_EQ(field->Kind(), c.kind) << c.key;
        EXPECT_EQ(field->uploadable, c.uploadable) << c.key;
        EXPECT_FALSE(field->IsFileOnly()) << c.key;
    }
    // A type describes its contents through "element", one step for each level. For "grid" that is
    // an array whose element is an array whose element is a 32-bit integer.
    const auto& grid = fields.Find("grid")->access->Type();
    EXPECT_EQ(grid.element->kind, FieldKind::Array);
    EXPECT_EQ(grid.element->element->kind, FieldKind::Int32);
    const auto& reward = fields.Find("reward")->access->Type();
    // Compares addresses, not contents: a nested type must refer to the one field table of its
    // class, so that parsing and writing a Reward follow the same fields wherever it occurs.
    EXPECT_EQ(&reward.objectFields(), &Reward::Fields());
    // The descriptors keep a fixed order with the file-only "localOnly" at the end. Lists of keys
    // compared elsewhere depend on that order.
    const auto& last = fields.Descriptors().back();
    EXPECT_TRUE(last.IsFileOnly());
    EXPECT_EQ(last.name, "localOnly");
}
