/*
 * Checks how a server answer, given as JSON text, becomes a handler that hands out typed objects.
 * Each test parses its text through one ServerCache, which builds the objects, puts them in its
 * table and returns the handler. The getters read the table first and use the handler's own
 * fallback copy when an object has left it, so answers parsed in one test affect each other
 * through the shared cache. The tests cover order and counts, class checks, unusual and malformed
 * shapes, the extra-data event and the passing on of importance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/Clock.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/events/ServerEvents.h"
#include "server/objects/ServerObjectFactory.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBCore::Utils::JsonTable;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using namespace servertest;

namespace {

using Order = std::vector<std::optional<std::string>>;

// A fixed time lets the creation time be compared exactly.
constexpr int64_t kNow = 1'700'000'000'000;

// Each test gets a new fixture and with it an empty cache, so ids can be reused from test to test.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::SetFake(kNow);
        // The types must be registered before the first parse: an object whose type is unknown is
        // not built and would be missing from the answer.
        RegisterTestTypes();
    }

    // Every answer is parsed under the same "key" and is not marked for disk. A test that parses
    // twice therefore works on one table and one answer key.
    std::shared_ptr<ResponseObjectHandler> Parse(std::string_view resources) {
        return m_cache->CreateObjectHandler(Table(resources), "key", false);
    }

    std::shared_ptr<ServerCache> m_cache = ServerCache::Create();
};

// Only s1, o1 and x1 can be built as hits. The other entries of the order each fail differently:
// "missing" has no table, u1 has an unknown type, n1 has no type and 7 is not text. Among the
// helpers, h4 is not a table.
const char* const kAnswer = R"({
    "hits": {
        "s1": {"object_id": "s1", "object_type": "sample", "updated_on": 5, "count": 1},
        "o1": {"object_id": "o1", "object_type": "other", "label": "L"},
        "x1": {"object_id": "x1", "object_type": "special", "special": "yes"},
        "u1": {"object_id": "u1", "object_type": "unknown"},
        "n1": {"object_id": "n1"}
    },
    "order": ["s1", "o1", "missing", "x1", "u1", "n1", 7],
    "helper_objects": {
        "h1": {"object_id": "h1", "object_type": "other", "label": "first"},
        "h2": {"object_id": "h2", "object_type": "sample", "count": 2},
        "h3": {"object_id": "h3", "object_type": "other", "label": "second"},
        "h4": "not a table"
    },
    "creation_key": "ck",
    "extra_data": {"segment_ids": ["a"]}
})";

}  // namespace

TEST_F(HandlerTest, HitsKeepTheAnswersOrderAndOnlyBuiltObjectsCount) {
    const auto answer = Parse(kAnswer);
    // The order keeps its length of seven whatever could be built, and the 7, being no text,
    // becomes an empty entry so that later indexes do not shift.
    EXPECT_EQ(answer->GetOrder(), (Order{"s1", "o1", "missing", "x1", "u1", "n1", std::nullopt}));
    EXPECT_EQ(answer->GetNumHits(), 7);
    EXPECT_EQ(answer->GetNumHitIDs(), 3);
    // The answer has no object_id of its own, so the first id of the order stands in.
    EXPECT_EQ(answer->GetObjectId(), "s1");
    EXPECT_EQ(answer->GetCreationKey(), "ck");
    EXPECT_EQ(answer->GetCreationTime(), kNow);
    EXPECT_EQ(answer->GetHit<Sample>("s1")->count, 1);
    EXPECT_EQ(answer->GetHit("s1"), m_cache->GetObject("s1")->objectData) << "the objects enter the cache";
}

TEST_F(HandlerTest, GettersAnswerNullForAnotherClassOrAnIdNotInTheAnswer) {
    const auto answer = Parse(kAnswer);
    struct Case {
        const char* name;
        bool found;
        bool expected;
    };
    // The getters run while this table is being filled and the loop only compares the results, so
    // a failure is reported by its case name. The valid indexes are 0 to 6, which makes -1 and 7
    // the nearest ones outside.
    const Case cases[] = {
        {"hit of its class", answer->GetHit<Other>("o1") != nullptr, true},
        {"hit of a derived class", answer->GetHit<Sample>("x1") != nullptr, true},
        {"hit of another class", answer->GetHit<Sample>("o1") != nullptr, false},
        {"derived getter on a base-class hit", answer->GetHit<SpecialSample>("s1") != nullptr, false},
        {"order id without a table", answer->GetHit("missing") != nullptr, false},
        {"unknown object type", answer->GetHit("u1") != nullptr, false},
        {"no object type", answer->GetHit("n1") != nullptr, false},
        {"helper id asked as a hit", answer->GetHit("h1") != nullptr, false},
        {"hit id asked as a helper", answer->GetHelperObject("s1") != nullptr, false},
        {"helper of its class", answer->GetHelperObject<Other>("h1") != nullptr, true},
        {"helper of another class", answer->GetHelperObject<Sample>("h1") != nullptr, false},
        {"helper that was not a table", answer->GetHelperObject("h4") != nullptr, false},
        {"foreign id", answer->GetHit("elsewhere") != nullptr, false},
        {"index of a built hit", answer->GetHitFromIndex<Other>(1) != nullptr, true},
        {"index of a missing hit", answer->GetHitFromIndex(2) != nullptr, false},
        {"index of a non-text id", answer->GetHitFromIndex(6) != nullptr, false},
        {"index below range", answer->GetHitFromIndex(-1) != nullptr, false},
        {"index beyond range", answer->GetHitFromIndex(7) != nullptr, false},
        {"index of the wrong class", answer->GetHitFromIndex<Other>(0) != nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.name;
}

TEST_F(HandlerTest, HelperObjectsAreFoundByClassInHelperOrder) {
    const auto answer = Parse(kAnswer);
    // Without an id the first helper of the class wins: h1 comes before h3, so the label is
    // "first".
    EXPECT_EQ(answer->GetHelperObject<Other>()->label, "first");
    EXPECT_EQ(answer->GetHelperObject<Sample>()->count, 2);
    EXPECT_EQ(answer->GetHelperObject<Dependent>(), nullptr);
    const auto others = answer->GetHelperObjects<Other>();
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[1]->label, "second");
    EXPECT_TRUE(answer->GetHelperObjects<Dependent>().empty());
    EXPECT_EQ(answer->GetHelperObjectsDictionary<Other>().size(), 2u);
    // The dictionary differs from the getters above, which also accept a derived class: asking for
    // a base class finds none of its derived helpers.
    EXPECT_EQ(answer->GetHelperObjectsDictionary<TBServer::Requests::ServerObjectDocument>().size(), 0u)
        << "exact class only";

    m_cache->RemoveObject("h1");
    // The search by class looks only at what the table holds, so h3 is now the first match. The
    // lookup by id still reaches the copy that the answer kept.
    EXPECT_EQ(answer->GetHelperObject<Other>()->label, "second") << "a helper that left the table is passed over";
    EXPECT_EQ(answer->GetHelperObject<Other>("h1")->label, "first") << "but still reachable by id";
}

TEST_F(HandlerTest, AnEqualCopyLeavesTheCachedObjectServedAndTheNewOneInTheFallback) {
    const auto first = Parse(R"({"hits": {"a": {"object_id": "a", "object_type": "sample", "updated_on": 5,
                                 "count": 1}}, "order": ["a"]})");
    const auto second = Parse(R"({"hits": {"a": {"object_id": "a", "object_type": "sample", "updated_on": 5,
                                  "count": 2}}, "order": ["a"]})");
    // Both copies carry updated_on 5. An equal stamp does not replace what is cached, so the
    // getter gives count 1 and the second answer keeps its count 2 as fallback.
    EXPECT_EQ(second->GetHit<Sample>("a")->count, 1);
    EXPECT_EQ(std::dynamic_pointer_cast<Sample>(second->GetCacheFallbackObject("a"))->count, 2);

    const auto third = Parse(R"({"hits": {"a": {"object_id": "a", "object_type": "sample", "updated_on": 6,
                                 "count": 3}}, "order": ["a"]})");
    // With updated_on 6 against 5 the third copy replaces the table's object, and even the oldest
    // answer now reads count 3.
    EXPECT_EQ(first->GetHit<Sample>("a")->count, 3) << "every answer reads the table's newer copy";

    m_cache->RemoveObject("a");
    EXPECT_EQ(first->GetHit<Sample>("a")->count, 1) << "once gone, each answer falls back to its own";
}

TEST_F(HandlerTest, AnAnswerWithoutOrderOrWithAnObjectIdIsNormalised) {
    // An order that is present but null differs from one that is absent: null is filled from the
    // hits, here b before a as written, while absence leaves the answer without hits.
    const auto nullOrder = Parse(R"({"hits": {"b": {"object_type": "other"}, "a": {"object_type": "other"}},
                                     "order": null})");
    EXPECT_EQ(nullOrder->GetOrder(), (Order{"b", "a"})) << "the hits' own order";

    const auto noOrder = Parse(R"({"hits": {"a": {"object_type": "other"}}})");
    EXPECT_EQ(noOrder->GetNumHits(), 0) << "an answer without an order parses no hits";

    // In this shape object_id names the member that holds the single hit. The creation key is
    // taken out, and what remains is treated as helpers, except object_id and the hit itself.
    const auto single = Parse(R"({"object_id": "p1", "p1": {"object_id": "p1", "object_type": "sample"},
                                  "creation_key": "secret", "extra": {"object_type": "other", "label": "e"}})");
    EXPECT_EQ(single->GetObjectId(), "p1");
    EXPECT_NE(single->GetHit<Sample>("p1"), nullptr);
    EXPECT_EQ(single->GetCreationKey(), "secret");
    EXPECT_EQ(single->GetHelperObject<Other>("extra")->label, "e") << "other keys become helpers";
    EXPECT_EQ(single->GetHelperObject("object_id"), nullptr);
    EXPECT_EQ(single->GetHelperObject("p1"), nullptr);
}

TEST_F(HandlerTest, TheSettingsHelperIsAlwaysTheSettingsDocument) {
    // The settings helper is built as type "game" whatever its table says, so that type needs a
    // class here.
    TBServer::Server::ServerObjectFactory::RegisterType<Other>("game");
    const auto answer = Parse(R"({"hits": {}, "order": [], "helper_objects": {
        "settings": {"object_type": "sample", "object_id": "x", "label": "s"},
        "plain": {"object_type": "sample", "object_id": "plain"}}})");
    const auto settings = answer->GetHelperObject<Other>("settings");
    ASSERT_NE(settings, nullptr);
    // Both the id "x" and the type "sample" from the table are overruled, while "plain" keeps its
    // own.
    EXPECT_EQ(settings->objectID, "settings");
    EXPECT_EQ(settings->objectType, "game");
    EXPECT_NE(answer->GetHelperObject<Sample>("plain"), nullptr);
}

TEST_F(HandlerTest, ExtraDataOverridesTheCreationKeyAndIsRaisedBeforeTheAnswerIsStored) {
    std::vector<std::string> seen;
    // It starts as true so that the check below can pass only if the event was raised and found
    // nothing stored.
    bool storedWhenRaised = true;
    auto subscription = TBServer::Events::ServerEvents::ExtraData.Subscribe([&](const JsonTable& extra) {
        seen.push_back(JSON::JsonEncode(extra).value_or(""));
        storedWhenRaised = m_cache->GetCachedObjectHandler({"key"}) != nullptr;
    });
    const auto answer = Parse(R"({"hits": {}, "order": [], "creation_key": "outer",
                                  "extra_data": {"creation_key": "inner", "freeze_requests": 1}})");
    EXPECT_EQ(answer->GetCreationKey(), "inner");
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"creation_key":"inner", "freeze_requests":1})"}));
    // This is checked before the next parse, which uses the same key and could find this answer
    // already stored.
    EXPECT_FALSE(storedWhenRaised);

    const auto ignored = Parse(R"({"hits": {}, "order": [], "creation_key": "outer",
                                   "extra_data": {"creation_key": 5}})");
    EXPECT_EQ(ignored->GetCreationKey(), "outer") << "a key that is no text counts as absent";
    Parse(R"({"hits": {}, "order": [], "extra_data": [1]})");
    // The two answers with a table were raised, the list was not. An unusable creation key does
    // not hold the event back.
    EXPECT_EQ(seen.size(), 2u) << "extra data that is no table is not raised";
}

TEST_F(HandlerTest, MalformedResourcesParseToWhatCanBeRead) {
    const char* const cases[] = {
        R"({})",
        R"({"hits": 5, "order": ["a"]})",
        R"({"hits": {"a": 5}, "order": "a"})",
        R"({"hits": {"a": {"object_type": 5}}, "order": [null, {}, []]})",
        R"({"hits": [], "order": {}, "helper_objects": 3, "creation_key": [], "extra_data": "x"})",
        R"({"object_id": "hits", "hits": {}})",
        R"({"object_id": "object_id"})",
        R"({"object_id": 5, "other": 1})",
        R"({"hits": {"a": {"object_type": "sample", "count": "x", "reward": [], "numbers": {}}}, "order": ["a", "a"]})",
    };
    for (const char* text : cases) {
        const auto answer = Parse(text);
        ASSERT_NE(answer, nullptr) << text;
        // The range runs one step past each end, so the index checks are exercised for every
        // shape, including answers without hits.
        for (int i = -1; i <= answer->GetNumHits(); ++i) answer->GetHitFromIndex(i);
        for (const auto& id : answer->GetOrder()) {
            if (id) answer->GetHit(*id);
        }
        answer->GetHelperObjects<Sample>();
    }
    const auto duplicated = Parse(cases[8]);
    // The order names "a" twice and keeps both entries, but the object is counted once.
    EXPECT_EQ(duplicated->GetNumHits(), 2);
    EXPECT_EQ(duplicated->GetNumHitIDs(), 1);
    ASSERT_NE(duplicated->GetHit<Sample>("a"), nullptr);
    // The reward was given as a list, not a table, and the sample still ends up with a reward
    // object.
    EXPECT_NE(duplicated->GetHit<Sample>("a")->reward, nullptr);
}

TEST_F(HandlerTest, ImportanceReachesTheCachedEntriesOfItsObjects) {
    const auto answer = Parse(kAnswer);
    answer->SetImportant(true);
    EXPECT_TRUE(answer->IsImportant());
    // The entries are flagged for a hit, s1, and for a helper, h2, so both kinds are reached.
    EXPECT_TRUE(m_cache->GetObject("s1")->isImportant);
    EXPECT_TRUE(m_cache->GetObject("h2")->isImportant);
    answer->SetWriteToDisk(false);
    EXPECT_FALSE(m_cache->GetObject("s1")->isImportant);
    // Taking the answer off the disk list clears the flag on its entries but leaves the answer's
    // own importance as it was.
    EXPECT_TRUE(answer->IsImportant());
}

TEST_F(HandlerTest, TextForm) {
    auto a = std::make_shared<Sample>();
    a->objectID = "a";
    auto b = std::make_shared<Sample>();
    b->objectID = "b";
    // This handler is built from objects instead of parsed text: two hits, no helpers, creation
    // time 5. The absent creation key prints as nothing after its name.
    const ResponseObjectHandler built({a, b}, {}, m_cache, 5);
    EXPECT_EQ(built.ToString(), "\n\t\t\t\tm_creationTime 5\n\t\t\t\tm_creationKey \n\t\t\t\tm_hitObjectIDs 2"
                                "\n\t\t\t\tm_helperObjectIDs 0\n\t\t\t");
}
