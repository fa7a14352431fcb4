// An answer's resources read straight from their text must build exactly
// what the decoded table builds through the handler; text the reader does
// not take must be left to the table road, which then reads it as before.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/utils/json/JSON.h"
#include "server/cache/AnswerTextReader.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/events/ServerEvents.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Server::AnswerTextReader;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using namespace servertest;

namespace {

// Everything an answer shows of itself and its objects: each object's class
// and its whole cache-file record (fields and the keys given), the ids in
// answer order, the cache's keys, and the extra data raised.
JsonTable Describe(const ResponseObjectHandler& answer, const ServerCache& cache, const JsonList& extraData) {
    // A null object becomes a null value instead of being dereferenced, so an id without an object
    // still shows in the description. The class name is taken from the object itself, not from the
    // pointer's declared type, so two objects with equal fields but different classes do not
    // compare equal.
    const auto objectOf = [](const ResponseObjectHandler::Document& object) -> JsonValue {
        if (object == nullptr) return JsonValue();
        const TBServer::Requests::ServerObjectDocument& document = *object;
        return JsonTable{{"class", typeid(document).name()}, {"record", object->GetFields().Save(*object)}};
    };
    // These two lists run in parallel, one entry per id in answer order. A null id puts null in
    // both; an id without an object keeps its text in the first and puts null in the second, so
    // the two situations stay apart.
    JsonList order;
    JsonList hits;
    for (const auto& id : answer.GetOrder()) {
        order.push_back(id ? JsonValue(*id) : JsonValue());
        hits.push_back(id ? objectOf(answer.GetHit(*id)) : JsonValue());
    }
    JsonList helpers;
    // Helpers are asked for by their base class, so the description does not depend on knowing
    // which classes an answer brings. They are compared in the order they come back, so a changed
    // order fails as well.
    for (const auto& helper : answer.GetHelperObjects<TBServer::Requests::ServerObjectDocument>()) {
        helpers.push_back(objectOf(helper));
    }
    JsonList keys;
    for (const std::string& key : cache.GetObjectKeys()) keys.emplace_back(key);
    // The hit count stands next to the hits because it is the handler's own number and need not
    // follow from the order list. A missing creation key is written as null, which keeps it apart
    // from an empty one.
    return JsonTable{{"order", std::move(order)},
                     {"hits", std::move(hits)},
                     {"hit_count", answer.GetNumHitIDs()},
                     {"helpers", std::move(helpers)},
                     {"creation_key", answer.GetCreationKey() ? JsonValue(*answer.GetCreationKey()) : JsonValue()},
                     {"cache_keys", std::move(keys)},
                     {"extra_data", extraData}};
}

// Both roads run through one Build, each call with its own cache, and end in the same description.
// A test can therefore compare the two results as plain tables.
class AnswerTextReaderTest : public ::testing::Test {
protected:
    // The JSON texts name their classes by "object_type", so the test classes are registered
    // before any test body reads one.
    void SetUp() override { RegisterTestTypes(); }

    // The answer through the table road, or through the text road when
    // `fromText`.
    JsonTable Build(const std::string& resources, bool fromText) {
        // The subscriber below writes into this list by reference. Declared first, the list is
        // destroyed last and outlives the subscription.
        JsonList raised;
        // The subscription is in place before the handler is built, so extra data raised during
        // the building is caught. The event is shared by the whole program, not owned by the cache
        // made here.
        const auto subscription = TBServer::Events::ServerEvents::ExtraData.Subscribe(
            [&raised](const JsonTable& extraData) { raised.emplace_back(extraData); });
        // A fresh cache for each call keeps objects of one road out of the other, and the keys
        // listed at the end come from this answer alone.
        const auto cache = ServerCache::Create();
        std::shared_ptr<ResponseObjectHandler> answer;
        if (fromText) {
            std::optional<TBServer::Server::PreparedResources> read = AnswerTextReader::ReadResources(resources);
            // A refusal is returned under a key that Describe does not write, so it cannot pass
            // for a described answer.
            if (!read) return JsonTable{{"declined", true}};
            // The prepared resources are moved into the handler, so nothing may use `read` after
            // this. Both branches pass the same key and flag; only the way the text is read
            // differs.
            answer = cache->CreatePreparedObjectHandler(std::move(*read), "key", false);
        } else {
            answer = cache->CreateObjectHandler(Table(resources), "key", false);
        }
        return Describe(*answer, *cache, raised);
    }
};

// The name only labels failures. The text is a std::string because most cases are put together at
// run time by Hits.
struct TextCase {
    const char* name;
    std::string resources;
};

// Both pieces are pasted in unescaped and unchecked, which lets a case hold duplicates, stray
// commas or broken values. For example, the pieces "a": {} and "a" give {"hits": {"a": {}},
// "order": ["a"]}.
std::string Hits(const std::string& hits, const std::string& order) {
    return R"({"hits": {)" + hits + R"(}, "order": [)" + order + "]}";
}

// Each text has to be taken by the reader and then give the same description on both roads. What
// the values should be is not stated here: agreement is the whole requirement, including for
// values that do not fit their field.
TEST_F(AnswerTextReaderTest, TheTextBuildsWhatItsDecodedTableBuilds) {
    // In "what is not built" the order names u1 and x1 twice, and the text is still taken, because
    // neither of them becomes an object; naming a built object twice is refused further down. The
    // 18 digits of 999999999999999999 are likewise the accepted side of a limit whose refused side
    // is 19 digits. The bytes beyond ASCII sit in ordinary literals between the raw ones, since a
    // raw literal would keep \xC3 as four characters.
    const TextCase kCases[] = {
        {"every kind of field",
         Hits(R"("s1": {"object_id": "s1", "object_type": "sample", "updated_on": 5, "flag": true,
                 "count": 3, "big": 12345678901, "ratio": 0.25, "name": "first", "extra": {"a": [1, {"b": null}]},
                 "reward": {"amount": 4, "item": "gem", "bonus": {"amount": 9}},
                 "numbers": [1, 2, 3], "names": ["x", null, 5], "switches": [true, false, 1],
                 "rewards": [{"amount": 1}, null, 7, {"item": "coin"}], "grid": [[1], [], null, [2, 3]],
                 "scores": {"a": 1, "b": null, "c": "7", "d": [1]},
                 "rewardsByName": {"r": {"amount": 2}, "s": 3},
                 "weights": {"w": {"x": 0.5}, "v": null}, "tagsByName": {"t": ["a", "b"], "u": []},
                 "localOnly": 8, "unknown": {"deep": [1, 2]}})",
              R"("s1")")},
        {"values converted to their field",
         Hits(R"("s1": {"object_type": "sample", "object_id": "s1", "count": 2.5, "big": "12",
                 "ratio": 7, "name": 12.5, "flag": 1, "numbers": [1.5, "3", null, true, 3.5],
                 "scores": {"big": 3000000000, "neg": -2147483648, "f": -1.5}})",
              R"("s1")")},
        {"values that do not convert",
         Hits(R"("s1": {"object_type": "sample", "count": 3000000000, "flag": "yes", "ratio": "x",
                 "name": true, "extra": [1], "numbers": {"a": 1}, "scores": 5, "reward": 5})",
              R"("s1")")},
        {"nulls and empty lists leave their fields",
         Hits(R"("s1": {"object_type": "sample", "count": null, "reward": null, "numbers": [],
                 "names": null, "scores": null, "grid": [[]]})",
              R"("s1")")},
        {"keys in any order, the type last",
         Hits(R"("s1": {"count": 3, "name": "n", "updated_on": 2, "object_type": "sample", "object_id": "s1"})",
              R"("s1")")},
        {"numbers at the edges of their kinds",
         Hits(R"("a": {"object_type": "sample", "count": 2147483647, "big": 999999999999999999,
                 "ratio": -0.0, "numbers": [-2147483647, 0, -0, 123456789], "scores": {"x": 1234567890}},
                 "b": {"object_type": "sample", "count": -2147483648, "big": -12345678901, "ratio": 123456.789},
                 "c": {"object_type": "sample", "ratio": 0.1, "big": 1.5, "count": 00012})",
              R"("a", "b", "c")")},
        {"escapes and characters beyond ASCII",
         Hits(R"("s1": {"object_type": "sample", "name": "a\"b\\c\/d\b\f\n\r\t \u00e9\u20ac\u0000 Caf)"
              "\xC3\xA9 \xF0\x9F\x98\x80" R"(", "names": ["\u0041", "plain"]})",
              R"("s1")")},
        {"what is not built",
         Hits(R"("u1": {"object_id": "u1", "object_type": "unknown"}, "n1": {"object_id": "n1"},
                 "t1": {"object_type": 5}, "x1": "not a table", "o1": {"object_type": "other", "label": "L"},
                 "unlisted": {"object_type": "other"})",
              R"("u1", "n1", "t1", "x1", "missing", 7, null, ["o1"], "o1", "u1", "x1")")},
        {"classes by their type name",
         Hits(R"("x1": {"object_type": "special", "special": "yes", "count": 1},
                 "o1": {"object_type": "other", "label": "L"}, "s1": {"object_type": "sample"})",
              R"("s1", "o1", "x1")")},
        {"helpers, creation key and extra data",
         R"({"hits": {"s1": {"object_type": "sample"}}, "order": ["s1"],
             "helper_objects": {"h1": {"object_type": "other", "label": "first"}, "h2": "not a table",
                                "h3": {"object_type": "unknown"}, "s1": {"object_type": "other", "label": "again"}},
             "creation_key": "ck", "extra_data": {"segment_ids": ["a"], "creation_key": "from extra"}})"},
        {"extra data that is no table, a creation key that is no text",
         R"({"hits": {}, "order": [], "extra_data": 5, "creation_key": 7})"},
        {"helpers that are no table",
         R"({"hits": {"s1": {"object_type": "sample"}}, "order": ["s1"], "helper_objects": [1]})"},
        {"a third key of its own", R"({"order": ["s1"], "note": {"a": 1}, "hits": {"s1": {"object_type": "other"}}})"},
        {"blanks everywhere",
         " \n\t{ \"hits\" : { \"s1\" : { \"object_type\" : \"sample\" , \"numbers\" : [ 1 , 2 ] ,"
         " \"scores\" : { \"a\" : 1 } } } ,\r\n \"order\" : [ \"s1\" ] } \n"},
        {"nothing at all", R"({"hits": {}, "order": []})"},
        {"keys next to the declared ones",
         Hits(R"("s1": {"object_type": "sample", "coun": 1, "counts": 2, "count": 3, "Count": 4, "nam": "x",
                 "names": ["n"], "name": "y", "": 5, "object_types": "other"})",
              R"("s1")")},
        {"the order first, a key at the very end",
         R"({"order": ["s1"], "hits": {"s1": {"object_type": "sample", "count": 3}}})"},
    };
    for (const TextCase& c : kCases) {
        // The trace adds the case's name to every failure in this pass, including one from the
        // assertion that ends the test.
        SCOPED_TRACE(c.name);
        const JsonTable fromText = Build(c.resources, true);
        // Checked before the comparison, so a refused text is reported as refused and not as a
        // long difference between two tables.
        ASSERT_FALSE(fromText.Contains("declined"));
        EXPECT_EQ(fromText, Build(c.resources, false));
    }
}

// The pinned case must not just agree with the table road: its fields come
// out as written.
TEST_F(AnswerTextReaderTest, TheUsualAnswerFillsItsObjects) {
    const auto cache = ServerCache::Create();
    // Inside the raw literal the backslash in a\"b belongs to the JSON text, so the reader has to
    // resolve the escape; the value expected below is a, a quote and b.
    std::optional<TBServer::Server::PreparedResources> read = AnswerTextReader::ReadResources(
        Hits(R"("s1": {"object_id": "s1", "object_type": "sample", "count": 3, "ratio": 0.5, "name": "a\"b",
                "reward": {"amount": 4}, "numbers": [1, 2], "scores": {"x": 5}})",
             R"("s1")"));
    // The optional is dereferenced on the next line, which is undefined when it is empty, so the
    // test has to stop here.
    ASSERT_TRUE(read);
    const auto answer = cache->CreatePreparedObjectHandler(std::move(*read), "key", false);
    const auto sample = answer->GetHit<Sample>("s1");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->count, 3);
    // 0.5 has an exact binary form, so plain equality is enough and no tolerance is needed.
    EXPECT_EQ(sample->ratio, 0.5f);
    EXPECT_EQ(sample->name, "a\"b");
    ASSERT_NE(sample->reward, nullptr);
    EXPECT_EQ(sample->reward->amount, 4);
    EXPECT_EQ(sample->numbers, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(sample->scores, (std::map<std::string, int32_t>{{"x", 5}}));
    // The object remembers which keys were given. "count" was in the text and "big" was not, so a
    // field left at its default can be told from one that was sent.
    EXPECT_TRUE(sample->HasField("count"));
    EXPECT_FALSE(sample->HasField("big"));
    // This compares pointers, not contents: the cache and the answer must hold the very same
    // object, so a change made through one is seen through the other.
    EXPECT_EQ(cache->GetObject("s1")->objectData, sample);
}

// Several of these texts are valid JSON, such as the exponent, the 19 digits and the surrogate
// pair. Refusing them costs only the slower road, whereas taking one and reading it differently
// would change the result. Only the refusal is checked, not what the table road makes of the text.
TEST_F(AnswerTextReaderTest, TextWhereTheRoadsCouldDifferIsLeftToTheTables) {
    // One well-formed hit shared by several cases, so that what surrounds it is the only reason
    // for the refusal.
    const std::string sample = R"("s1": {"object_type": "sample"})";
    const TextCase kCases[] = {
        {"a field given twice", Hits(R"("s1": {"object_type": "sample", "count": 1, "count": 2})", R"("s1")")},
        {"a type given twice", Hits(R"("s1": {"object_type": "unknown", "object_type": "sample"})", R"("s1")")},
        {"a dictionary key given twice", Hits(R"("s1": {"object_type": "sample", "scores": {"a": 1, "a": null}})", R"("s1")")},
        {"a hit given twice", Hits(sample + ", " + sample, R"("s1")")},
        {"an object the order names twice", Hits(sample, R"("s1", "s1")")},
        {"the settings helper", R"({"hits": {}, "order": [], "helper_objects": {"settings": {}}})"},
        {"a fourth key that is not standard", R"({"hits": {}, "order": [], "helper_objects": {}, "note": 1})"},
        {"no order", R"({"hits": {}})"},
        {"hits that are no table", R"({"hits": [], "order": []})"},
        {"an order that is no list", R"({"hits": {}, "order": {}})"},
        {"an exponent", Hits(R"("s1": {"object_type": "sample", "ratio": 1e3})", R"("s1")")},
        {"19 digits", Hits(R"("s1": {"object_type": "sample", "big": 1234567890123456789})", R"("s1")")},
        {"a surrogate escape", Hits(R"("s1": {"object_type": "sample", "name": "\ud83d\ude00"})", R"("s1")")},
        {"an unknown escape", Hits(R"("s1": {"object_type": "sample", "name": "a\qb"})", R"("s1")")},
        {"a byte that is no UTF-8", Hits("\"s1\": {\"object_type\": \"sample\", \"name\": \"a\xFF\"}", R"("s1")")},
        {"an escaped key", Hits(R"("s\u0031": {"object_type": "sample"})", R"("s1")")},
        {"a trailing comma", Hits(sample + ",", R"("s1")")},
        {"a missing comma", Hits(R"("s1": {"object_type": "sample" "count": 1})", R"("s1")")},
        {"a keyword run on", Hits(R"("s1": {"object_type": "sample", "flag": truex})", R"("s1")")},
        {"text after the table", Hits(sample, R"("s1")") + " x"},
        {"cut short", R"({"hits": {}, "order": [)"},
        {"nested too deep",
         Hits(R"("s1": {"object_type": "sample", "extra": )" + std::string(70, '[') + std::string(70, ']') + "}",
              R"("s1")")},
    };
    for (const TextCase& c : kCases) {
        // An expectation and not an assertion, so one run names every text that was wrongly taken.
        EXPECT_FALSE(AnswerTextReader::ReadResources(c.resources)) << c.name;
    }
}

TEST_F(AnswerTextReaderTest, AnInnerAnswerKeepsItsOtherKeysAndTheResourcesText) {
    const std::string resources = R"({"hits": {"s1": {"object_type": "sample"}}, "order": ["s1"]})";
    // The resources stand between two other keys, so the reader has to lift them out of the middle
    // and still keep what comes after. The time does not fit 32 bits, hence the int64_t in the
    // expected table.
    const std::string text = R"({"status": {"code": 200, "message": "OK"}, "resources": )" + resources +
                             R"(, "time": 1700000000000})";
    std::optional<TBServer::Server::InnerAnswerText> read = AnswerTextReader::ReadInner(text);
    ASSERT_TRUE(read);
    // The expected table has no "resources" entry: they are handed over separately, once as text
    // and once already read.
    EXPECT_EQ(read->inner, (JsonTable{{"status", JsonTable{{"code", 200}, {"message", "OK"}}},
                                      {"time", int64_t{1700000000000}}}));
    // Both sides are decoded first, so the kept text must mean the same but need not match blank
    // for blank.
    EXPECT_EQ(JSON::JsonDecode(read->resourcesText), JSON::JsonDecode(resources));
    // The size is asserted because the next line indexes the first hit.
    ASSERT_EQ(read->resources.hits.size(), 1u);
    EXPECT_EQ(read->resources.hits[0].first, "s1");

    // The four refusals are: no resources, resources that are no table, resources given twice, and
    // a list as the outermost value.
    for (const char* declined : {R"({"status": {}})", R"({"resources": 5})", R"({"resources": {}, "resources": {}})",
                                 R"([{"resources": {}}])"}) {
        EXPECT_FALSE(AnswerTextReader::ReadInner(declined)) << declined;
    }
}

}  // namespace
