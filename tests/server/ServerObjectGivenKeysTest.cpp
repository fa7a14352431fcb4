// Which keys an answer gave an object: a key sent as 0 apart from one never
// sent, at every level, and kept through the cache file.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/Clock.h"
#include "server/cache/CacheSerializer.h"
#include "server/objects/FieldTable.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBServer::Requests::FieldTable;
using TBServer::Requests::ServerObjectBase;
using TBServer::Server::CacheSerializer;
using namespace servertest;

namespace {

// The expected keys are in the order of the field table, not of the JSON: "zeros_and_empties"
// sends scores before reward but expects reward first.
struct GivenCase {
    const char* name;
    const char* json;
    std::vector<std::string> given;  // every other key of Sample is not given
};

// The test framework finds this by argument lookup and prints the case name in failures in place
// of the raw bytes of the struct.
void PrintTo(const GivenCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> GivenKeys(const ServerObjectBase& object) {
    std::vector<std::string> given;
    for (const auto& field : object.GetFields().Descriptors()) {
        // File-only fields are passed over first because they have no server key, and the
        // dereference that follows needs one.
        if (!field.IsFileOnly() && object.HasField(*field.serverKey)) given.push_back(*field.serverKey);
    }
    return given;
}

class ServerObjectGivenKeysTest : public ::testing::TestWithParam<GivenCase> {};

TEST_P(ServerObjectGivenKeysTest, OnlyKeysWhoseValueTheFieldTookAreGiven) {
    const GivenCase& c = GetParam();
    Sample sample;
    // The true makes the parse fill all fields at once. With false, keys other than the document's
    // own would not count as given until Populate.
    sample.ParseResponse(Table(c.json), true);
    EXPECT_EQ(GivenKeys(sample), c.given);
}

// A key is given when its value was taken, not merely when it was present. In "unconvertible",
// "many" is no number, 1 is no bool and "x" is no float, so only "big" remains. A reward of 17
// does count, because it still creates a Reward.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerObjectGivenKeysTest,
    ::testing::Values(
        GivenCase{"empty", "{}", {}},
        GivenCase{"zeros_and_empties",
                  R"({"flag": false, "count": 0, "ratio": 0.0, "name": "", "scores": {}, "reward": {}})",
                  {"flag", "count", "ratio", "name", "reward", "scores"}},
        GivenCase{"nulls", R"({"count": null, "name": null, "reward": null})", {}},
        GivenCase{"unconvertible", R"({"count": "many", "flag": 1, "ratio": "x", "big": 2})", {"big"}},
        // An empty list leaves the array as it was; a non-list no less.
        GivenCase{"lists", R"({"numbers": [], "names": "a", "switches": [true]})", {"switches"}},
        GivenCase{"not_a_table_still_makes_an_object", R"({"reward": 17, "unmapped": 1})", {"reward"}},
        GivenCase{"document_keys", R"({"object_id": "a", "updated_on": 5})", {"object_id", "updated_on"}}),
    [](const ::testing::TestParamInfo<GivenCase>& info) { return std::string(info.param.name); });

// Without a parse there is no record of what was given, so every mapped key answers true,
// including those never assigned. This lets objects built in code be treated as complete.
TEST(ServerObjectGivenKeys, ObjectsNotFilledFromAnAnswerCountEveryMappedKeyAsGiven) {
    Sample made;
    made.count = 3;
    EXPECT_TRUE(made.HasField("count"));
    EXPECT_TRUE(made.HasField("tags_by_name"));
    EXPECT_FALSE(made.HasField("unmapped"));
    EXPECT_FALSE(made.HasField("localOnly")) << "a file-only field has no key";
}

TEST(ServerObjectGivenKeys, NestedObjectsKeepTheirOwnRecordAndParsingAgainAddsToIt) {
    Sample sample;
    sample.ParseResponse(Table(R"({"reward": {"amount": 0, "bonus": {"item": "gem"}}})"), true);
    ASSERT_NE(sample.reward, nullptr);
    EXPECT_EQ(GivenKeys(*sample.reward), (std::vector<std::string>{"amount", "bonus"}));
    ASSERT_NE(sample.reward->bonus, nullptr);
    EXPECT_EQ(GivenKeys(*sample.reward->bonus), std::vector<std::string>{"item"});

    // The second answer names only "item" inside the reward, yet "amount" and "bonus" stay given
    // from the first. The existing Reward is filled further and its record grows with it.
    sample.ParseResponse(Table(R"({"count": 2, "reward": {"item": "coin"}})"), true);
    EXPECT_EQ(GivenKeys(sample), (std::vector<std::string>{"count", "reward"}));
    EXPECT_EQ(GivenKeys(*sample.reward), (std::vector<std::string>{"amount", "item", "bonus"}));
}

TEST(ServerObjectGivenKeys, ALazyDocumentAnswersForItsOtherKeysOncePopulated) {
    Sample sample;
    // The lazy parse reads the document keys straight away and leaves "count" pending, so HasField
    // says false for it even though the answer holds it.
    sample.ParseResponse(Table(R"({"object_id": "a", "count": 0})"), false);
    EXPECT_TRUE(sample.HasField("object_id"));
    EXPECT_FALSE(sample.HasField("count"));
    sample.Populate();
    EXPECT_TRUE(sample.HasField("count"));
    EXPECT_FALSE(sample.HasField("flag"));
}

class ServerObjectGivenKeysCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::SetFake(1'700'000'000'000);
        RegisterTestTypes();
    }

    // Sends one object through the encoded snapshot and back. A snapshot that cannot be decoded, a
    // count other than one or an object of another class all give null, so callers assert on the
    // result first. The pointer is taken by value, which leaves the caller's own object available
    // for comparison.
    static std::shared_ptr<Sample> RoundTrip(std::shared_ptr<Sample> sample) {
        CacheSerializer snapshot;
        snapshot.cacheObjects.emplace_back("s1", std::move(sample));
        const std::optional<CacheSerializer> read = CacheSerializer::Decode(snapshot.Encode());
        if (!read || read->cacheObjects.size() != 1) return nullptr;
        return std::dynamic_pointer_cast<Sample>(read->cacheObjects[0].second);
    }
};

TEST_F(ServerObjectGivenKeysCacheTest, TheRecordComesBackAtEveryLevel) {
    auto sample = std::make_shared<Sample>();
    sample->ParseResponse(Table(R"({"object_id": "s1", "count": 0, "reward": {"bonus": {"amount": 0}}})"), true);
    const auto read = RoundTrip(sample);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(GivenKeys(*read), GivenKeys(*sample));
    ASSERT_NE(read->reward, nullptr);
    EXPECT_EQ(GivenKeys(*read->reward), std::vector<std::string>{"bonus"});
    ASSERT_NE(read->reward->bonus, nullptr);
    EXPECT_EQ(GivenKeys(*read->reward->bonus), std::vector<std::string>{"amount"});
    // The saved form includes the record of keys not given, so this compares the field values and
    // the record together.
    EXPECT_EQ(Sample::Fields().Save(*read), Sample::Fields().Save(*sample));
}

TEST_F(ServerObjectGivenKeysCacheTest, AnObjectMadeInCodeOrSavedWithoutTheRecordCountsEveryKeyAsGiven) {
    auto made = std::make_shared<Sample>();
    made->objectID = "s1";
    made->reward = std::make_shared<Reward>();
    const JsonTable saved = Sample::Fields().Save(*made);
    // A record is written only when some key was not given. A table without one therefore loads as
    // an object with every key given, which is also how it was before saving.
    EXPECT_EQ(saved.Find(FieldTable::NOT_GIVEN_NAME), nullptr) << "nothing to record";
    const auto read = RoundTrip(made);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(GivenKeys(*read), GivenKeys(*made));
    ASSERT_NE(read->reward, nullptr);
    EXPECT_TRUE(read->reward->HasField("amount"));
}

TEST_F(ServerObjectGivenKeysCacheTest, ARecordOfUnknownOrFileOnlyNamesMarksOnlyTheMappedOnes) {
    Sample parsed;
    parsed.ParseResponse(Table(R"({"count": 1})"), true);
    JsonTable saved = Sample::Fields().Save(parsed);
    // Replaces the record made by the parse, which had listed everything but "count"; that is why
    // "name" counts as given after loading. Entries are member names, so "rewardsByName" marks the
    // key rewards_by_name, while "nothing", the number 5 and the file-only "localOnly" have no
    // effect.
    saved.Set(std::string(FieldTable::NOT_GIVEN_NAME), JsonList{"flag", "nothing", 5, "localOnly", "rewardsByName"});
    Sample loaded;
    Sample::Fields().Load(loaded, saved);
    EXPECT_FALSE(loaded.HasField("flag"));
    EXPECT_FALSE(loaded.HasField("rewards_by_name")) << "listed by its member name";
    EXPECT_TRUE(loaded.HasField("count"));
    EXPECT_TRUE(loaded.HasField("name"));
    EXPECT_EQ(loaded.count, 1);

    saved.Set(std::string(FieldTable::NOT_GIVEN_NAME), "flag");
    Sample notAList;
    Sample::Fields().Load(notAList, saved);
    EXPECT_TRUE(notAList.HasField("flag")) << "a record that is no list is ignored";
}

}  // namespace
