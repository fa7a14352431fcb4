/*
 * Checks how parsing fills nested objects, arrays and dictionaries, and what becomes of values
 * with the wrong shape. The containers follow different rules when an object is parsed again: a
 * non-empty list replaces an array, a table is merged into a dictionary, and nested objects
 * already there are filled further. Bad elements keep a slot in arrays, since positions matter,
 * while most kinds of dictionary drop them. Further tests cover cloning, which can produce empty
 * arrays that a parse would leave null, and very deep nesting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonTable;
using servertest::Reward;
using servertest::Sample;
using servertest::ServerString;
using servertest::Table;

TEST(ServerObjectNested, ANestedObjectIsFilledAndAValueThatIsNoTableStillMakesOne) {
    Sample sample;
    sample.ParseResponse(Table(R"({"reward": {"amount": 3, "item": "gem", "bonus": {"amount": 4}}})"), true);
    ASSERT_NE(sample.reward, nullptr);
    EXPECT_EQ(sample.reward->amount, 3);
    EXPECT_EQ(sample.reward->item, "gem");
    ASSERT_NE(sample.reward->bonus, nullptr);
    EXPECT_EQ(sample.reward->bonus->amount, 4);
    EXPECT_EQ(sample.reward->bonus->bonus, nullptr);

    Sample other;
    // A number cannot fill a Reward, but its presence is enough to create one with default fields.
    // Array slots behave differently: there a value that is no table gives null.
    other.ParseResponse(Table(R"({"reward": 17})"), true);
    ASSERT_NE(other.reward, nullptr);
    EXPECT_EQ(other.reward->amount, 0);
    EXPECT_EQ(other.reward->item, std::nullopt);
}

TEST(ServerObjectNested, PlainArraysConvertEachElementAndKeepDefaultsForTheRest) {
    Sample sample;
    sample.ParseResponse(Table(R"({
        "numbers": [1, 2.5, "3", true, null, "x", 3.5],
        "names": ["a", 7, null, false],
        "switches": [true, 1, false, true]
    })"),
                         true);
    ASSERT_TRUE(sample.numbers);
    // Halves round to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4. The text "3"
    // converts; true, null and "x" do not, and each leaves a 0 so that later elements keep their
    // index.
    EXPECT_EQ(*sample.numbers, (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 4}));
    ASSERT_TRUE(sample.names);
    // Numbers turn into text, so 7 gives "7", but a bool does not and leaves a null string like
    // null itself.
    EXPECT_EQ(*sample.names, (std::vector<ServerString>{"a", "7", std::nullopt, std::nullopt}));
    ASSERT_TRUE(sample.switches);
    // Only real booleans are taken: the 1 in second place gives false, not true.
    EXPECT_EQ(*sample.switches, (std::vector<bool>{true, false, false, true}));
}

TEST(ServerObjectNested, AnEmptyOrMissingListLeavesAnArrayAsItWas) {
    Sample sample;
    sample.ParseResponse(Table(R"({"numbers": [], "names": "not a list"})"), true);
    EXPECT_FALSE(sample.numbers) << "null stays null";
    EXPECT_FALSE(sample.names);

    sample.numbers = std::vector<int32_t>{9};
    // An answer cannot clear an array by sending an empty list; the 9 set before stays.
    sample.ParseResponse(Table(R"({"numbers": []})"), true);
    EXPECT_EQ(*sample.numbers, std::vector<int32_t>{9});
    sample.ParseResponse(Table(R"({"numbers": [5, 6]})"), true);
    EXPECT_EQ(*sample.numbers, (std::vector<int32_t>{5, 6})) << "a non-empty list replaces the array";
}

TEST(ServerObjectNested, CloneMakesEmptyArraysThatAParseLeavesNull) {
    Sample source;
    source.numbers = std::vector<int32_t>{};
    // Holds one empty and one null inner array, so the copy must keep the two apart at both
    // levels.
    source.grid = std::vector<servertest::ServerArray<int32_t>>{std::vector<int32_t>{}, std::nullopt};
    Sample copy;
    copy.Clone(source);
    ASSERT_TRUE(copy.numbers);
    EXPECT_TRUE(copy.numbers->empty());
    ASSERT_TRUE(copy.grid);
    ASSERT_EQ(copy.grid->size(), 2u);
    // Checks the inner array's presence before its emptiness, since Clone must give an existing
    // empty array here and not null.
    EXPECT_TRUE((*copy.grid)[0] && (*copy.grid)[0]->empty());
    EXPECT_FALSE((*copy.grid)[1]);
}

TEST(ServerObjectNested, ArraysOfObjectsAndOfArraysKeepTheirSlotsForWrongShapes) {
    Sample sample;
    sample.ParseResponse(Table(R"({
        "rewards": [{"amount": 1}, 5, null, {"amount": 2, "bonus": {"amount": 3}}],
        "grid": [[1, 2], [], "row", [3]]
    })"),
                         true);
    ASSERT_TRUE(sample.rewards);
    ASSERT_EQ(sample.rewards->size(), 4u);
    EXPECT_EQ((*sample.rewards)[0]->amount, 1);
    // The 5 and the null both leave null slots, so the last reward stays at index 3. Code that
    // walks such an array has to test each entry.
    EXPECT_EQ((*sample.rewards)[1], nullptr);
    EXPECT_EQ((*sample.rewards)[2], nullptr);
    EXPECT_EQ((*sample.rewards)[3]->bonus->amount, 3);

    ASSERT_TRUE(sample.grid);
    ASSERT_EQ(sample.grid->size(), 4u);
    EXPECT_EQ((*sample.grid)[0], (std::vector<int32_t>{1, 2}));
    // The rule that an empty list leaves an array untouched holds for inner lists too, so [] and
    // "row" end up alike as null.
    EXPECT_FALSE((*sample.grid)[1]) << "an empty inner list stays null";
    EXPECT_FALSE((*sample.grid)[2]);
    EXPECT_EQ((*sample.grid)[3], (std::vector<int32_t>{3}));
}

TEST(ServerObjectNested, DictionariesMergeIntoWhatTheyHold) {
    Sample sample;
    sample.ParseResponse(Table(R"({"scores": {"a": 1, "b": "2", "c": null, "d": "x", "e": 1.5}})"), true);
    ASSERT_TRUE(sample.scores);
    // Entries that do not convert are left out, not stored as 0 as in an array, so "c" and "d" are
    // missing. The 1.5 rounds to the even 2.
    EXPECT_EQ(*sample.scores, (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}, {"e", 2}}));

    sample.ParseResponse(Table(R"({"scores": {"b": 5, "f": 6}})"), true);
    // The second table overwrites "b" and adds "f", while "a" and "e" stay. An entry absent from a
    // later answer is not removed by it.
    EXPECT_EQ(*sample.scores, (std::map<std::string, int32_t>{{"a", 1}, {"b", 5}, {"e", 2}, {"f", 6}}));

    Sample other;
    other.ParseResponse(Table(R"({"scores": "not a table"})"), true);
    ASSERT_TRUE(other.scores) << "a present value makes the dictionary";
    EXPECT_TRUE(other.scores->empty());
}

TEST(ServerObjectNested, DictionariesOfObjectsDictionariesAndArrays) {
    Sample sample;
    sample.ParseResponse(Table(R"({
        "rewards_by_name": {"gold": {"amount": 1, "item": "coin"}, "bad": 3},
        "weights": {"x": {"a": 1, "b": 0.5}, "y": 4},
        "tags_by_name": {"t": ["p", 1], "empty": [], "bad": "q"}
    })"),
                         true);
    // Kept to compare the pointer after the second parse, which shows whether the entry was filled
    // in place or replaced.
    const std::shared_ptr<Reward> gold = sample.rewardsByName->at("gold");
    EXPECT_EQ(gold->item, "coin");
    EXPECT_FALSE(sample.rewardsByName->contains("bad"));

    EXPECT_EQ(sample.weights->at("x"), (std::map<std::string, float>{{"a", 1.0f}, {"b", 0.5f}}));
    // An inner dictionary is made even for the number 4, as for a dictionary field. Objects and
    // arrays as entries are stricter: both "bad" keys are left out altogether.
    ASSERT_TRUE(sample.weights->at("y"));
    EXPECT_TRUE(sample.weights->at("y")->empty());

    EXPECT_EQ(sample.tagsByName->at("t"), (std::vector<ServerString>{"p", "1"}));
    ASSERT_TRUE(sample.tagsByName->at("empty")) << "arrays inside dictionaries are made even when empty";
    EXPECT_TRUE(sample.tagsByName->at("empty")->empty());
    EXPECT_FALSE(sample.tagsByName->contains("bad"));

    // Sends no "item", so the coin from the first parse must survive. That works only because the
    // same Reward is filled again, and anyone holding a pointer to it sees the new amount.
    sample.ParseResponse(Table(R"({"rewards_by_name": {"gold": {"amount": 2}}})"), true);
    EXPECT_EQ(sample.rewardsByName->at("gold"), gold) << "an object entry is reused";
    EXPECT_EQ(gold->amount, 2);
    EXPECT_EQ(gold->item, "coin");
}

TEST(ServerObjectNested, DeeplySelfNestedObjectsParseAndWriteBack) {
    constexpr int kDepth = 500;
    std::string text;
    // Each pass opens one more object inside "bonus", and the {} added after the loop is the
    // innermost. That makes 501 Rewards in the chain, the count expected below.
    for (int i = 0; i < kDepth; ++i) text += R"({"amount": 1, "bonus": )";
    text += "{}";
    for (int i = 0; i < kDepth; ++i) text += "}";
    Sample sample;
    sample.ParseResponse(Table(R"({"reward": )" + text + "}"), true);

    int depth = 0;
    // Walks the chain in a loop, so counting adds no stack depth of its own.
    for (const Reward* r = sample.reward.get(); r != nullptr; r = r->bonus.get()) ++depth;
    EXPECT_EQ(depth, kDepth + 1);
    const JsonTable written = sample.GenerateHashTable(false);
    // The written form is one level deeper than the chain, because the last null "bonus" is
    // written as {}. The encoder must accept that depth and not give up with an empty result.
    EXPECT_TRUE(JSON::JsonEncode(*written.Find("reward")).has_value());
}
