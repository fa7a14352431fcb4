/*
 * Pins down the binary snapshot of the cache: what survives a round trip, the exact bytes, and
 * which damaged inputs are refused. Filled builds a snapshot with objects, an answer and a saved
 * request that most round-trip tests encode and decode again. The small byte helpers and TableForm
 * assemble the same format independently of CacheSerializer, so a change made alike to its writer
 * and reader still shows up as a difference. The last test also covers the outer frame, which
 * wraps an encoded snapshot for Unframe to check.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/frame/Clock.h"
#include "server/cache/CacheSerializer.h"
#include "server/objects/ServerObjectFactory.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Server::CacheSerializer;
using TBServer::Server::Request;
using TBServer::Server::ResponseObjectHandler;
using namespace servertest;

namespace {

// Every field kind with values, nulls and empties side by side.
constexpr const char* kFull = R"({
    "object_id": "s1", "object_type": "sample", "created_on": 1, "updated_on": 2, "deleted_on": 3,
    "flag": true, "count": -7, "big": 9007199254740993, "ratio": 0.25, "name": "",
    "extra": {"k": [1, "two", null, {"deep": 2.5}]},
    "reward": {"amount": 5, "item": null, "bonus": {"amount": 6, "item": "gem"}},
    "numbers": [], "names": [null, "", "x"], "switches": [true, false],
    "rewards": [{"amount": 1}, null], "grid": [[1, 2], []],
    "scores": {}, "rewards_by_name": {"a": {"amount": 3}}, "weights": {"w": {"x": 1.5}},
    "tags_by_name": {"t": [null, "tag"]}
})";

// Parsed from kFull; an answer's empty list leaves an array null, so the
// empty array is set here.
std::shared_ptr<Sample> FullSample() {
    auto sample = std::make_shared<Sample>();
    // Parsing goes first, because it would overwrite a list set before it.
    sample->ParseResponse(Table(kFull), true);
    sample->numbers = std::vector<int32_t>{};
    return sample;
}

// Each int is narrowed to one byte, so values such as 0x80 or 0xFF keep their bit pattern even
// where char is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Lowest byte first: 300 is 0x12C and becomes 2C 01 00 00. The last shift leaves only eight bits,
// so it needs no mask.
std::string U32(uint32_t value) {
    return Bytes({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

// The length counts bytes and no terminator follows: "ab" becomes 02 00 00 00 61 62.
std::string Text(const std::string& text) { return U32(static_cast<uint32_t>(text.size())) + text; }

// The header of a snapshot in the current format.
std::string Header() { return "QHCF" + Bytes({CacheSerializer::FORMAT_VERSION, 0}); }

// The low half goes first, which makes all eight bytes run from lowest to highest. The first cast
// drops the upper half on purpose.
std::string U64(uint64_t value) { return U32(static_cast<uint32_t>(value)) + U32(static_cast<uint32_t>(value >> 32)); }

// The snapshot's documented form of decoded tables, worked out here from a
// table: values by tag, keys numbered as they first appear.
class TableForm {
public:
    // Writes the entry count and then key and value in the table's own order. Key numbers live on
    // in the object between calls, so one TableForm has to write all records of a snapshot in
    // sequence.
    std::string Entries(const JsonTable& table) {
        std::string out = U32(static_cast<uint32_t>(table.Size()));
        for (const auto& [key, value] : table) {
            out += Key(key);  // before the value's own keys
            out += Value(value);
        }
        return out;
    }

private:
    // A key seen for the first time is written as 0 followed by its text; later uses write only
    // its number. Numbers start at 0 in the map but are written plus one, because 0 already
    // announces a new key: the first key comes back as 1, the second as 2.
    std::string Key(const std::string& key) {
        // The size is read before the insertion, so a new key gets the count of keys known so far.
        // A known key keeps its old number.
        const auto [found, added] = m_numbers.try_emplace(key, static_cast<uint32_t>(m_numbers.size()));
        return added ? U32(0) + Text(key) : U32(found->second + 1);
    }
    // One tag byte, then the payload. Null and the two booleans are complete with the tag, and the
    // number kinds have separate tags so that a value returns in the width it was saved with.
    std::string Value(const JsonValue& value) {
        switch (value.GetKind()) {
            case TBCore::Utils::JsonKind::Null: return Bytes({0});
            case TBCore::Utils::JsonKind::Bool: return Bytes({*value.AsBool() ? 2 : 1});
            case TBCore::Utils::JsonKind::Int32: return Bytes({3}) + U32(static_cast<uint32_t>(*value.AsInt32()));
            case TBCore::Utils::JsonKind::Int64: return Bytes({4}) + U64(static_cast<uint64_t>(*value.AsInt64()));
            case TBCore::Utils::JsonKind::UInt64: return Bytes({5}) + U64(*value.AsUInt64());
            // Floating values travel as their bit pattern, so no rounding or text conversion can
            // change them.
            case TBCore::Utils::JsonKind::Float: return Bytes({6}) + U32(std::bit_cast<uint32_t>(*value.AsFloat()));
            case TBCore::Utils::JsonKind::Double: return Bytes({7}) + U64(std::bit_cast<uint64_t>(*value.AsDouble()));
            case TBCore::Utils::JsonKind::String: return Bytes({8}) + Text(*value.AsString());
            // Elements carry a tag each and may differ in kind, but have no keys. Tables inside
            // them still draw on the shared key numbers.
            case TBCore::Utils::JsonKind::List: {
                std::string out = Bytes({9}) + U32(static_cast<uint32_t>(value.AsList()->size()));
                for (const JsonValue& element : *value.AsList()) out += Value(element);
                return out;
            }
            case TBCore::Utils::JsonKind::Table: {
                std::string out = Bytes({10});
                return out + Entries(*value.AsTable());
            }
        }
        return "";
    }

    // Shared by nested tables and by all records written through this object.
    std::map<std::string, uint32_t> m_numbers;
};

// Two fields under one member name, which share one entry of the record.
class SharedName : public TBServer::Requests::ServerObjectDocument {
public:
    int32_t first = 0;
    int32_t second = 0;

    static const FieldTable& Fields() {
        using TBServer::Requests::MapField;
        // The base class's fields come first, followed by the two that share a name. The table is
        // built on the first call and then reused.
        static const FieldTable table(ServerObjectDocument::Fields(), {
            MapField("first", &SharedName::first).Named("shared"),
            MapField("second", &SharedName::second).Named("shared"),
        });
        return table;
    }
    // Lets code that holds only a base pointer reach this class's own field table, as the byte
    // comparison below does.
    const FieldTable& GetFields() const override { return Fields(); }
};

class CacheSerializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::SetFake(1'700'000'000'000);
        RegisterTestTypes();
    }

    // Holds one plain and one derived object, one answer and one saved request. Tests compare
    // against these literal values, so a change here has to be carried over to them.
    static CacheSerializer Filled() {
        CacheSerializer snapshot;
        snapshot.cacheObjects.emplace_back("s1", FullSample());
        auto special = std::make_shared<SpecialSample>();
        special->objectID = "sp";
        special->special = "yes";
        special->localOnly = 11;
        special->isTempObject = true;
        snapshot.cacheObjects.emplace_back("sp", special);
        // The order mixes a real id, a null and an empty text, which must not be confused with
        // each other after reading.
        snapshot.cacheRequests.emplace_back(
            "key-1", ResponseObjectHandler::SavedForm{42, {"s1", std::nullopt, ""}, {"s1"}, {"sp"}});
        auto request = std::make_shared<Request>();
        request->method = "POST";
        request->endpoint = "analytics";
        request->uriObject = "player-1";
        request->action = "";
        request->requestHash = "signature";
        request->utcOffset = -5;
        // The arguments cover three kinds: a text, an integer too large for 32 bits, and a float
        // that must not come back as a double.
        request->requestData.args = JsonTable{{"event", "start"}, {"n", int64_t{1} << 40}, {"f", 1.5f}};
        request->requestData.time = 77;
        request->requestData.uri = "https://backend.test/api/analytics";
        // The flags are set to differing values, and cacheToDisk and forceDoRequest are left
        // alone, so a flag read from the wrong bit is likely to show.
        request->retryRequestFromDisk = true;
        request->ignoreFrozenRequestsFlag = true;
        request->requireCacheDependencies = false;
        snapshot.localCache.emplace_back("saved_request_0", request);
        return snapshot;
    }
};

}  // namespace

TEST_F(CacheSerializerTest, EveryFieldKindComesBackWithNullsAndEmptiesKeptApart) {
    const CacheSerializer original = Filled();
    const std::optional<CacheSerializer> read = CacheSerializer::Decode(original.Encode());
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->cacheObjects.size(), 2u);

    const auto sample = std::dynamic_pointer_cast<Sample>(read->cacheObjects[0].second);
    ASSERT_NE(sample, nullptr);
    // The cast above would also accept a class derived from Sample; typeid demands exactly the
    // class that was saved.
    EXPECT_EQ(typeid(*read->cacheObjects[0].second), typeid(Sample));
    // Compares all mapped fields in one go. The checks below spell out the cases where null and
    // empty lie close together.
    EXPECT_EQ(Sample::Fields().Save(*sample), Sample::Fields().Save(*original.cacheObjects[0].second));
    // Decoding restores the fields only; it does not mark the object as populated.
    EXPECT_FALSE(sample->IsPopulated());
    EXPECT_EQ(sample->name, std::optional<std::string>(""));
    ASSERT_TRUE(sample->numbers.has_value());
    EXPECT_TRUE(sample->numbers->empty());
    ASSERT_TRUE(sample->names.has_value());
    EXPECT_EQ(*sample->names, (std::vector<ServerString>{std::nullopt, "", "x"}));
    ASSERT_NE(sample->reward, nullptr);
    EXPECT_FALSE(sample->reward->item.has_value());
    ASSERT_NE(sample->reward->bonus, nullptr);
    EXPECT_EQ(sample->reward->bonus->item, std::optional<std::string>("gem"));
    EXPECT_EQ(sample->reward->bonus->bonus, nullptr);
    ASSERT_TRUE(sample->rewards.has_value());
    // A null element keeps its place in the list instead of being dropped, so the indexes of the
    // others stay right.
    EXPECT_EQ((*sample->rewards)[1], nullptr);
    // This is 2^53 + 1, which a double cannot hold. It would come back one off if the value passed
    // through floating point on the way.
    EXPECT_EQ(sample->big, 9007199254740993);
    EXPECT_EQ(sample->deletedOn, 3);

    const auto special = std::dynamic_pointer_cast<SpecialSample>(read->cacheObjects[1].second);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(typeid(*special), typeid(SpecialSample));
    EXPECT_EQ(special->special, std::optional<std::string>("yes"));
    EXPECT_EQ(special->localOnly, 11);
    EXPECT_TRUE(special->isTempObject);
    // Fields that were never set return as null, not as an empty text, table or map.
    EXPECT_FALSE(special->name.has_value());
    EXPECT_FALSE(special->extra.has_value());
    EXPECT_FALSE(special->scores.has_value());
}

TEST_F(CacheSerializerTest, AnswersAndSavedRequestsComeBackWithTheirFlags) {
    const std::optional<CacheSerializer> read = CacheSerializer::Decode(Filled().Encode());
    ASSERT_TRUE(read.has_value());

    ASSERT_EQ(read->cacheRequests.size(), 1u);
    const auto& [key, answer] = read->cacheRequests[0];
    EXPECT_EQ(key, "key-1");
    EXPECT_EQ(answer.creationTime, 42);
    EXPECT_EQ(answer.order, (std::vector<std::optional<std::string>>{"s1", std::nullopt, ""}));
    EXPECT_EQ(answer.hitObjectIDs, std::vector<std::string>{"s1"});
    EXPECT_EQ(answer.helperObjectIDs, std::vector<std::string>{"sp"});

    ASSERT_EQ(read->localCache.size(), 1u);
    EXPECT_EQ(read->localCache[0].first, "saved_request_0");
    const Request& request = *read->localCache[0].second;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.endpoint, "analytics");
    EXPECT_EQ(request.uriObject, "player-1");
    EXPECT_EQ(request.requestHash, "signature");
    EXPECT_EQ(request.utcOffset, -5);
    ASSERT_TRUE(request.requestData.args.has_value());
    // Checks the stored kinds themselves, apart from the comparison of the values below.
    EXPECT_TRUE(request.requestData.args->Find("n")->IsInt64());
    EXPECT_TRUE(request.requestData.args->Find("f")->IsFloat());
    EXPECT_EQ(*request.requestData.args, (JsonTable{{"event", "start"}, {"n", int64_t{1} << 40}, {"f", 1.5f}}));
    EXPECT_EQ(request.requestData.time, 77);
    EXPECT_EQ(request.requestData.uri, "https://backend.test/api/analytics");
    EXPECT_TRUE(request.retryRequestFromDisk);
    EXPECT_TRUE(request.ignoreFrozenRequestsFlag);
    EXPECT_FALSE(request.requireCacheDependencies);
    // Neither flag was set in Filled, so they show that the set ones do not spill over.
    EXPECT_FALSE(request.cacheToDisk);
    EXPECT_FALSE(request.forceDoRequest);
}

TEST_F(CacheSerializerTest, ObjectsOfUnregisteredClassesAreNeitherWrittenNorBuilt) {
    // Declared here and never registered, so the writer has no type name for it.
    class Unregistered : public TBServer::Requests::ServerObjectDocument {};
    CacheSerializer snapshot;
    snapshot.cacheObjects.emplace_back("u", std::make_shared<Unregistered>());
    snapshot.cacheObjects.emplace_back("s", std::make_shared<Sample>());
    const std::optional<CacheSerializer> read = CacheSerializer::Decode(snapshot.Encode());
    ASSERT_TRUE(read.has_value());
    // The writer leaves the object out and the count in the snapshot agrees with that, or the
    // sections after it would be misread.
    ASSERT_EQ(read->cacheObjects.size(), 1u);
    EXPECT_EQ(read->cacheObjects[0].first, "s");

    // A type name the registry does not know is skipped; the rest still reads.
    const std::string bytes = Header() + U32(2) + Text("a") + Text("no-such-type") + Bytes({0, 0, 0, 0}) +
                              Text("b") + Text("other") + Bytes({0, 0, 0, 0}) + U32(0) + U32(0);
    // The unknown record is still read to its end, here an entry count of 0. Only then does the
    // reader stand at the start of "b".
    const std::optional<CacheSerializer> mixed = CacheSerializer::Decode(bytes);
    ASSERT_TRUE(mixed.has_value());
    ASSERT_EQ(mixed->cacheObjects.size(), 1u);
    EXPECT_EQ(typeid(*mixed->cacheObjects[0].second), typeid(Other));
}

// Objects are written and read without tables in between; the bytes must
// stay those of the table form, which older builds write and read.
TEST_F(CacheSerializerTest, RecordsKeepTheBytesOfTheirTableForm) {
    // The name has to match the last entry of types below.
    TBServer::Server::ServerObjectFactory::RegisterType<SharedName>("shared_name");
    CacheSerializer snapshot = Filled();
    // TableForm covers object records only. With the other two sections empty, the rest of the
    // snapshot is just two zero counts.
    snapshot.cacheRequests.clear();
    snapshot.localCache.clear();
    auto made = std::make_shared<Sample>();
    made->objectID = "made";
    made->reward = std::make_shared<Reward>();
    // std::map sorts its keys, so "a" is written before "b" whatever the order here.
    made->scores = std::map<std::string, int32_t>{{"b", 2}, {"a", 1}};
    snapshot.cacheObjects.emplace_back("made", made);
    auto shared = std::make_shared<SharedName>();
    shared->first = 1;
    shared->second = 2;
    snapshot.cacheObjects.emplace_back("shared", shared);

    // Declared outside the loop because key numbers run on from one object to the next: a member
    // name spelled out in the first record is only a number in the second.
    TableForm form;
    std::string expected = Header() + U32(static_cast<uint32_t>(snapshot.cacheObjects.size()));
    // Runs parallel to cacheObjects: Filled supplies the first two and this test adds the rest.
    // Another object needs its type name here at the same position.
    const char* types[] = {"sample", "special", "sample", "shared_name"};
    for (size_t i = 0; i < snapshot.cacheObjects.size(); ++i) {
        const auto& [key, object] = snapshot.cacheObjects[i];
        expected += Text(key) + Text(types[i]);
        expected += form.Entries(object->GetFields().Save(*object));
    }
    expected += U32(0) + U32(0);
    const std::string encoded = snapshot.Encode();
    EXPECT_EQ(encoded, expected);

    const std::optional<CacheSerializer> read = CacheSerializer::Decode(encoded);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->cacheObjects.size(), snapshot.cacheObjects.size());
    for (size_t i = 0; i < snapshot.cacheObjects.size(); ++i) {
        const auto& original = *snapshot.cacheObjects[i].second;
        const auto& restored = *read->cacheObjects[i].second;
        // Goes through the virtual GetFields on both sides, so fields of derived classes are
        // compared as well.
        EXPECT_EQ(restored.GetFields().Save(restored), original.GetFields().Save(original)) << i;
    }
    // Both fields took the one entry, the second's value.
    const auto restoredShared = std::dynamic_pointer_cast<SharedName>(read->cacheObjects[3].second);
    ASSERT_NE(restoredShared, nullptr);
    // Saved as 1, but the shared entry held the 2 written for the second field, and on reading
    // both fields take it.
    EXPECT_EQ(restoredShared->first, 2);
    EXPECT_EQ(restoredShared->second, 2);
}

// A table keeps the last of repeated keys, whose value may be of a kind the
// field does not take: the earlier value must not win.
TEST_F(CacheSerializerTest, RepeatedKeysReadAsTheirTablesMergeThem) {
    const std::string int5 = Bytes({3}) + U32(5);
    const std::string textX = Bytes({8}) + Text("x");
    // Keys are referred to by the order in which they were announced, starting at 1: count is 1,
    // scores 2, k 3. The record has three entries, count = 5, scores and count = "x"; inside
    // scores k is first 1 and then "x".
    const std::string bytes = Header() + U32(1) + Text("a") + Text("sample") + U32(3) +
                              U32(0) + Text("count") + int5 +                 // key 1
                              U32(0) + Text("scores") + Bytes({10}) + U32(2) +  // key 2
                              U32(0) + Text("k") + Bytes({3}) + U32(1) +         // key 3
                              U32(3) + textX +                                   // "k" again
                              U32(1) + textX +                                   // "count" again
                              U32(0) + U32(0);
    const std::optional<CacheSerializer> read = CacheSerializer::Decode(bytes);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->cacheObjects.size(), 1u);
    const auto sample = std::dynamic_pointer_cast<Sample>(read->cacheObjects[0].second);
    ASSERT_NE(sample, nullptr);
    // The last value is a text, which an int field does not take, so the field ends at its default
    // and not at the earlier 5.
    EXPECT_EQ(sample->count, 0);
    // The key stays in the map, but its value falls back to 0 for the same reason.
    EXPECT_EQ(sample->scores, (std::map<std::string, int32_t>{{"k", 0}}));
}

TEST_F(CacheSerializerTest, HostileEncodingsAreRefused) {
    // Ends right after an entry count of 1, so a case only has to append one key and value.
    const std::string objectStart = Header() + U32(1) + Text("a") + Text("other") + U32(1);
    std::string deep = objectStart + U32(0) + Text("label");
    // Each round opens a list with one element, which is the next list. Five bytes thus add one
    // level, ending two past the bound.
    for (int i = 0; i < CacheSerializer::MAX_VALUE_DEPTH + 2; ++i) deep += Bytes({9}) + U32(1);
    // Each case aims at one check of the reader. The unannounced name, for instance, refers to key
    // 1 before any key was written, and the bad presence byte 7 stands where an order with one
    // element says whether its id is null.
    const struct {
        const char* name;
        std::string bytes;
    } kCases[] = {
        {"empty", ""},
        {"another format", "QHCX" + Bytes({1, 0}) + U32(0) + U32(0) + U32(0)},
        {"a later version", "QHCF" + Bytes({2, 0}) + U32(0) + U32(0) + U32(0)},
        {"a count beyond the data", Header() + U32(0xFFFFFFFF)},
        {"a text longer than the data", Header() + U32(1) + U32(0x7FFFFFFF) + "a"},
        {"nesting beyond the bound", deep},
        {"an unknown value tag", objectStart + U32(0) + Text("label") + Bytes({42})},
        {"a field name never announced", objectStart + U32(1) + Bytes({0}) + U32(0) + U32(0)},
        {"a presence byte that is not 0 or 1",
         Header() + U32(0) + U32(1) + Text("k") + std::string(8, '\0') + U32(1) + Bytes({7}) + U32(0) + U32(0)},
        {"unknown request flags",
         Header() + U32(0) + U32(0) + U32(1) + Text("r") + Text("GET") + Text("") + Text("") + Text("") + Text("") +
             std::string(8, '\0') + Bytes({0}) + std::string(8, '\0') + Text("") + Bytes({0x80})},
        {"bytes after the snapshot", Header() + U32(0) + U32(0) + U32(0) + "x"},
    };
    for (const auto& testCase : kCases) {
        EXPECT_FALSE(CacheSerializer::Decode(testCase.bytes).has_value()) << testCase.name;
    }
    // Three zero counts form the smallest valid snapshot. It shows that the cases above do not
    // fail merely because of the header they share.
    EXPECT_TRUE(CacheSerializer::Decode(Header() + U32(0) + U32(0) + U32(0)).has_value());
}

TEST_F(CacheSerializerTest, TruncatedOrFlippedDataNeverCrashesAndDamagedFramesAreRefused) {
    const std::string encoded = Filled().Encode();
    // Takes every proper prefix, the empty one included. The last byte is part of the format too,
    // so even one missing byte is noticed.
    for (size_t length = 0; length < encoded.size(); ++length) {
        EXPECT_FALSE(CacheSerializer::Decode(encoded.substr(0, length)).has_value()) << length;
    }
    // The result is ignored because a changed byte inside a text or number can still give a valid
    // snapshot. What counts is that each call returns.
    for (size_t at = 0; at < encoded.size(); ++at) {
        std::string flipped = encoded;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        (void)CacheSerializer::Decode(flipped);
    }

    const std::string framed = CacheSerializer::Frame(encoded);
    EXPECT_EQ(CacheSerializer::Unframe(framed), encoded);
    for (size_t length = 0; length < framed.size(); ++length) {
        EXPECT_FALSE(CacheSerializer::Unframe(framed.substr(0, length)).has_value()) << length;
    }
    for (size_t at = 0; at < framed.size(); ++at) {
        std::string flipped = framed;
        // Flips just the lowest bit, the smallest possible damage to a byte.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        const auto content = CacheSerializer::Unframe(flipped);
        // The gzip check sums catch damage to the stream; only the header's
        // spare bits can flip unnoticed.
        if (content) {
            EXPECT_EQ(*content, encoded) << at;
        }
    }
    std::string negative = framed;
    // The frame opens with a four-byte size, lowest byte first. The fourth byte holds the sign
    // bit, so 0x80 makes the size negative.
    negative[3] = static_cast<char>(0x80);
    EXPECT_FALSE(CacheSerializer::Unframe(negative).has_value());
    std::string shorter = framed;
    // Announces one byte less than the content has. If the low byte were 0 it would wrap to 255,
    // which does not match either.
    shorter[0] = static_cast<char>(shorter[0] - 1);
    EXPECT_FALSE(CacheSerializer::Unframe(shorter).has_value());
}
