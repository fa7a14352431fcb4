/*
 * Checks how the cache finds objects by class and by field values, and how the matches enter an
 * answer. The fixture freezes the clock at kNow and builds a new cache for each test. Tests fill
 * the table with Store, wrap some objects in an answer kept under "key" with AnswerOf, then search
 * the table directly, through the answer's own SearchCache, or through GetCachedObjectHandler.
 * Expected orders follow the order of the Store calls, so moving one of them changes the result.
 * The last test sends a request through the queue instead and expects the same merge in the back
 * end's answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/Clock.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "tests/server/QueueFixture.h"
#include "tests/server/ServerTestObjects.h"

using TBServer::Server::CacheSearchCriteria;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using namespace servertest;

namespace {

constexpr int64_t kNow = 1'700'000'000'000;

// The default time lies 10 before kNow, so an object counts as already updated unless a test asks
// for a time in the future.
template <typename T>
std::shared_ptr<T> Make(const std::string& id, int64_t updatedOn = kNow - 10) {
    auto object = std::make_shared<T>();
    object->objectID = id;
    object->updatedOn = updatedOn;
    return object;
}

// A document with a null id shows up as "?" in a failed comparison instead of throwing from the
// optional.
std::vector<std::string> Ids(const std::vector<ResponseObjectHandler::Document>& documents) {
    std::vector<std::string> ids;
    for (const auto& document : documents) ids.push_back(document->objectID.value_or("?"));
    return ids;
}

// An answer's order may hold null ids, hence the optional elements. The range constructor turns
// each literal into a set optional, which a plain vector of strings would not compare with.
std::vector<std::optional<std::string>> Order(std::initializer_list<const char*> ids) {
    return std::vector<std::optional<std::string>>(ids.begin(), ids.end());
}

class CacheSearch : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::SetFake(kNow);
        RegisterTestTypes();
    }

    // Returns the very object it hands to the cache. Tests rely on that sharing: they set fields
    // after storing and expect the search to see them.
    template <typename T>
    std::shared_ptr<T> Store(const std::string& id, int64_t updatedOn = kNow - 10) {
        auto object = Make<T>(id, updatedOn);
        m_cache->SetObject(id, object);
        return object;
    }

    // Builds the answer by hand from the given hits, with no helper objects and kNow as its
    // creation time. It is also stored in the cache, so a later lookup for "key" finds it.
    std::shared_ptr<ResponseObjectHandler> AnswerOf(const std::vector<ResponseObjectHandler::Document>& hits) {
        auto answer = std::make_shared<ResponseObjectHandler>(hits, std::vector<ResponseObjectHandler::Document>{},
                                                              m_cache, kNow);
        m_cache->AddRequest("key", answer);
        return answer;
    }

    std::shared_ptr<ServerCache> m_cache = ServerCache::Create();
};

}  // namespace

TEST_F(CacheSearch, ACriterionMatchesItsClassAndDerivedOnesInTableOrder) {
    Store<SpecialSample>("special");
    Store<Other>("other");
    Store<Sample>("plain");
    // SpecialSample counts as a Sample and Other does not. The result follows table order, so
    // "special" comes first because it was stored first.
    EXPECT_EQ(Ids(m_cache->SearchCache(CacheSearchCriteria::For<Sample>())),
              (std::vector<std::string>{"special", "plain"}));
    EXPECT_EQ(Ids(m_cache->SearchCache(CacheSearchCriteria::For<SpecialSample>())),
              std::vector<std::string>{"special"});
    EXPECT_EQ(Ids(m_cache->SearchCache(CacheSearchCriteria::For<TBServer::Requests::ServerObjectDocument>())).size(),
              3u);
    // A criterion without a class matches nothing, not everything.
    EXPECT_TRUE(m_cache->SearchCache(CacheSearchCriteria{}).empty());
}

TEST_F(CacheSearch, FieldDataMatchesTextsAndOnlyNullMatchesWhatIsNoText) {
    Store<Sample>("a")->name = "main";
    // The name of "b" stays null, which the null cases below depend on.
    Store<Sample>("b");
    // A null expectation holds for a null text, but also for a field that is no text and for a key
    // that does not exist, so {"count", null} finds both objects. A text expectation needs a text
    // field with that value. Pairs are joined by "and": name "main" fits only "a" and id "b" only
    // "b", so together they find nothing.
    const struct {
        const char* name;
        CacheSearchCriteria::FieldData fieldData;
        std::vector<std::string> expected;
    } kCases[] = {
        {"equal text", {{"name", "main"}}, {"a"}},
        {"other text", {{"name", "side"}}, {}},
        {"null expects a null text", {{"name", std::nullopt}}, {"b"}},
        {"a number field is no text", {{"count", "0"}}, {}},
        {"a number field matches null", {{"count", std::nullopt}}, {"a", "b"}},
        {"an unknown key matches null", {{"missing", std::nullopt}}, {"a", "b"}},
        {"every pair must match", {{"name", "main"}, {"object_id", "b"}}, {}},
        {"the id is a text field", {{"object_id", "b"}}, {"b"}},
    };
    for (const auto& testCase : kCases) {
        EXPECT_EQ(Ids(m_cache->SearchCache(CacheSearchCriteria::For<Sample>(testCase.fieldData))), testCase.expected)
            << testCase.name;
    }
}

TEST_F(CacheSearch, MergingPutsNewMatchesFirstNewestFirstAndIsIdempotent) {
    const auto first = Store<Sample>("first");
    Store<Sample>("second");
    Store<Sample>("third");
    const auto answer = AnswerOf({first});
    const auto criteria = CacheSearchCriteria::For<Sample>();

    // All three objects carry the same update time, so "newest" here means last entered in the
    // table. Starting from "first", the matches "second" and "third" go in front with the later
    // one leading, giving third, second, first.
    answer->SearchCache(&criteria, {});
    EXPECT_EQ(answer->GetOrder(), Order({"third", "second", "first"}));
    EXPECT_EQ(answer->GetNumHitIDs(), 3);
    EXPECT_NE(answer->GetHit<Sample>("third"), nullptr);

    // All matches are already in the answer now, so a repeated search adds no duplicates and moves
    // nothing.
    answer->SearchCache(&criteria, {});
    EXPECT_EQ(answer->GetOrder(), Order({"third", "second", "first"}));
    // A null criterion without helper criteria leaves the answer as it is.
    answer->SearchCache(nullptr, {});
    EXPECT_EQ(answer->GetNumHitIDs(), 3);
}

TEST_F(CacheSearch, HelperCriteriaAddHelperObjects) {
    const auto hit = Store<Sample>("hit");
    Store<Other>("o1");
    Store<Other>("o2");
    const auto answer = AnswerOf({hit});
    // Nothing in the table is a SpecialSample, so the hit search adds nothing and any change comes
    // from the helper criterion alone.
    const auto criteria = CacheSearchCriteria::For<SpecialSample>();
    answer->SearchCache(&criteria, {CacheSearchCriteria::Make<Other>()});
    EXPECT_EQ(answer->GetOrder(), Order({"hit"}));
    // Both Other objects are reachable as helpers, while the order above still lists only the hit.
    EXPECT_EQ(answer->GetHelperObjects<Other>().size(), 2u);
}

TEST_F(CacheSearch, ATemporaryObjectThatLeftTheTableDropsOutOfTheOrder) {
    for (const bool temporary : {true, false}) {
        // Each round needs its own cache, since both use the same ids and the same answer key.
        m_cache = ServerCache::Create();
        const auto gone = Store<Sample>("gone");
        gone->isTempObject = temporary;
        const auto stays = Store<Sample>("stays");
        const auto answer = AnswerOf({gone, stays});
        m_cache->RemoveObject("gone");
        // No Other is stored, so this search finds nothing. Its only effect is to drop hits that
        // are temporary and no longer in the table.
        const auto criteria = CacheSearchCriteria::For<Other>();
        answer->SearchCache(&criteria, {});
        // A hit that is not temporary keeps its place even though the table has lost it.
        EXPECT_EQ(answer->GetOrder(), temporary ? Order({"stays"}) : Order({"gone", "stays"})) << temporary;
    }
}

TEST_F(CacheSearch, ALookupWithoutAStoredAnswerBuildsOneFromTheTable) {
    Store<Sample>("old", kNow - 5'000);
    Store<Sample>("new", kNow - 100);
    Store<Other>("helper", kNow - 9'000);
    ServerCache::CacheLookup lookup{"search-key"};
    // With no stored answer, no listed ids and no criterion there is nothing to build from.
    EXPECT_EQ(m_cache->GetCachedObjectHandler(lookup), nullptr);

    // A search without a hit gives null, not an empty answer.
    lookup.hitCacheSearch = CacheSearchCriteria::Make<SpecialSample>();
    EXPECT_EQ(m_cache->GetCachedObjectHandler(lookup), nullptr);

    lookup.hitCacheSearch = CacheSearchCriteria::Make<Sample>();
    lookup.helperCacheSearch = {CacheSearchCriteria::Make<Other>()};
    const auto answer = m_cache->GetCachedObjectHandler(lookup);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetOrder(), Order({"old", "new"}));
    EXPECT_NE(answer->GetHelperObject<Other>("helper"), nullptr);
    // The creation time is that of the oldest object used, helpers included: of kNow - 5000, kNow
    // - 100 and kNow - 9000 the helper's is the smallest.
    EXPECT_EQ(answer->GetCreationTime(), kNow - 9'000);
    // The built answer was stored under its key, so a lookup without criteria now returns the same
    // one.
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"search-key"}), answer);

    // Objects from the future leave the creation time at server now.
    m_cache = ServerCache::Create();
    Store<Sample>("future", kNow + 5'000);
    lookup.helperCacheSearch.clear();
    EXPECT_EQ(m_cache->GetCachedObjectHandler(lookup)->GetCreationTime(), kNow);
}

TEST_F(CacheSearch, AStoredAnswerMergesOnlyWhenTheCriterionAsks) {
    const auto first = Store<Sample>("first");
    AnswerOf({first});
    Store<Sample>("later");
    ServerCache::CacheLookup lookup{"key"};
    lookup.hitCacheSearch = CacheSearchCriteria::Make<Sample>();
    // The criterion alone does not touch a stored answer: "later" would match but stays out until
    // includeInServerResponse is set.
    EXPECT_EQ(m_cache->GetCachedObjectHandler(lookup)->GetOrder(), Order({"first"}));
    lookup.hitCacheSearch->includeInServerResponse = true;
    EXPECT_EQ(m_cache->GetCachedObjectHandler(lookup)->GetOrder(), Order({"later", "first"}));
}

using CacheSearchThroughTheQueue = queuetest::QueueTest;

TEST_F(CacheSearchThroughTheQueue, AnAnswerFromTheBackEndMergesTheCachedMatchesWhenAsked) {
    using queuetest::Calls;
    Start();
    m_server->GetServerCache()->SetObject("cached", Make<TBServer::Requests::ServerObjectDocument>("cached"));
    m_transport->SetResponder([](const platform::WebRequest&) { return queuetest::Ok(); });
    auto request = MakeRequest("things");
    // The trailing true asks for the merge. The object_id pair narrows the match to the one cached
    // object, because the class named here is the base of the others and would fit them too.
    request->hitCacheSearch =
        CacheSearchCriteria::Make<TBServer::Requests::ServerObjectDocument>({{"object_id", "cached"}}, true);
    Calls calls;
    Queue(request, calls);
    // Stops the test if no answer arrived, before lastAnswer is dereferenced.
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    // The cached match goes in front of the back end's own hit, as it does when merging into a
    // stored answer.
    EXPECT_EQ(calls.lastAnswer->GetOrder(), Order({"cached", "thing-1"}));
}
