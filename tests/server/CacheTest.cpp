/*
 * Covers the cache table and the answers built on it: which copy of an object wins, how lookups
 * assemble or reuse an answer, when an answer is still fresh, and what Clear leaves behind.
 * Objects enter either directly through SetObject or inside a parsed back-end answer made by the
 * Answer helper; lookups then go through GetCachedObjectHandler. The clock is faked and moves only
 * when a test advances it, so times can be compared exactly. Many checks compare pointers, because
 * it matters which copy is handed out and not just what it contains.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/frame/Clock.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using namespace servertest;

namespace {

constexpr int64_t kNow = 1'700'000'000'000;

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::SetFake(kNow);
        RegisterTestTypes();
    }

    // The update time is what decides between two copies of the same id, so tests choose it
    // explicitly.
    static std::shared_ptr<Sample> MakeSample(const std::string& id, int64_t updatedOn) {
        auto sample = std::make_shared<Sample>();
        sample->objectID = id;
        sample->updatedOn = updatedOn;
        return sample;
    }

    // An answer from the back end with one hit of the given id.
    std::shared_ptr<ResponseObjectHandler> Answer(const std::string& key, const std::string& id,
                                                  bool cacheToDisk = false) {
        // The id goes into the JSON three times, as hit key, as object_id and in the order, so
        // that they agree. It is pasted in raw and must not contain characters that JSON would
        // need escaped. The update time is fixed at 5, which matters when a test stores a
        // competing copy.
        return m_cache->CreateObjectHandler(
            Table(R"({"hits": {")" + id + R"(": {"object_type": "sample", "object_id": ")" + id +
                  R"(", "updated_on": 5}}, "order": [")" + id + R"("]})"),
            key, cacheToDisk);
    }

    std::shared_ptr<ServerCache> m_cache = ServerCache::Create();
};

}  // namespace

TEST_F(CacheTest, ANewerCopyReplacesTheCachedOneAndKeepsItsImportance) {
    const auto older = MakeSample("a", 100);
    const auto newer = MakeSample("a", 200);
    m_cache->SetObject("a", older);
    // Marked before the replacement, so the flag has to carry over from the old object's entry to
    // the new one.
    m_cache->SetCacheItemImportant("a", true);
    m_cache->SetObject("a", newer);
    const auto item = m_cache->GetObject("a");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->objectData, newer);
    EXPECT_TRUE(item->isImportant);
}

TEST_F(CacheTest, AnEqualOrOlderCopyLeavesTheCachedOneAndRefreshesItsTime) {
    const auto first = MakeSample("a", 100);
    m_cache->SetObject("a", first);
    const auto entry = m_cache->GetObject("a");
    // Without this step the refreshed time would equal the original one and the check below would
    // prove nothing.
    platform::Clock::AdvanceFake(50);

    // Equal update times do not replace: a copy has to be strictly newer. The returned item wraps
    // the copy just passed in and is not the one in the table.
    const auto returned = m_cache->SetObject("a", MakeSample("a", 100));
    EXPECT_NE(returned->objectData, first) << "the caller gets the item it stored";
    EXPECT_EQ(m_cache->GetObject("a"), entry);
    EXPECT_EQ(entry->objectData, first);
    // Only the entry's time moves on. The entry and its object are still the first ones.
    EXPECT_EQ(entry->createdTime, kNow + 50);

    m_cache->SetObject("a", MakeSample("a", 99));
    EXPECT_EQ(m_cache->GetObject("a")->objectData, first);
}

TEST_F(CacheTest, ObjectsAreFoundByKeyInTheOrderTheyEntered) {
    m_cache->SetObject("b", MakeSample("b", 1));
    m_cache->SetObject("a", MakeSample("a", 1));
    m_cache->SetObject("c", MakeSample("c", 1));
    // Replacing "b" with a newer copy keeps its place at the front; it does not move behind "c".
    m_cache->SetObject("b", MakeSample("b", 2));
    m_cache->RemoveObject("a");
    // Removing an unknown key is allowed and changes nothing.
    m_cache->RemoveObject("missing");
    EXPECT_EQ(m_cache->GetObjectKeys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(m_cache->GetObject("a"), nullptr);
    EXPECT_EQ(m_cache->GetObject(std::nullopt), nullptr);
    // A null object is not stored, so the key stays unknown.
    EXPECT_EQ(m_cache->SetObject("n", nullptr), nullptr);
    EXPECT_EQ(m_cache->GetObject("n"), nullptr);
}

TEST_F(CacheTest, CachedObjectsAnswerARequestThatListsThem) {
    m_cache->SetObject("x", MakeSample("x", kNow - 500));
    m_cache->SetObject("y", MakeSample("y", kNow - 300));
    // The ids are listed the other way round from how they were stored, and the answer follows the
    // request, not the table.
    const auto answer = m_cache->GetCachedObjectHandler({"key", {"y", "x"}});
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetOrder(), (std::vector<std::optional<std::string>>{"y", "x"}));
    EXPECT_EQ(answer->GetHitFromIndex<Sample>(1), m_cache->GetObject("x")->objectData);
    // The smaller of kNow - 500 and kNow - 300 counts, so the answer ages with its oldest object.
    EXPECT_EQ(answer->GetCreationTime(), kNow - 500) << "no younger than its oldest object";
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"key"}), answer) << "stored under the request key";

    m_cache->SetObject("z", MakeSample("z", kNow + 9000));
    // The object's time lies 9000 ahead and is capped at now. Otherwise the answer would seem
    // fresh for that much longer.
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"other", {"z"}})->GetCreationTime(), kNow)
        << "never later than now";
}

TEST_F(CacheTest, AListedObjectMissingFallsBackToTheStoredAnswer) {
    m_cache->SetObject("x", MakeSample("x", 1));
    // One missing object is enough: there is no partial answer holding just "x".
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"key", {"x", "gone"}}), nullptr);
    const auto stored = Answer("key", "s");
    // The same lookup now falls back to the answer stored under its key, although that answer
    // holds neither of the listed ids.
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"key", {"x", "gone"}}), stored);
}

TEST_F(CacheTest, DependenciesBecomeHelpersAndMayBeRequired) {
    auto dependent = std::make_shared<Dependent>();
    // The object needs "h1" and "h2", but only "h1" is stored below. The two lookups differ just
    // in whether that gap is accepted.
    dependent->ParseResponse(Table(R"({"object_id": "d", "updated_on": 1, "needs": ["h1", "h2"]})"), false);
    m_cache->SetObject("d", dependent);
    m_cache->SetObject("h1", MakeSample("h1", 1));

    // The trailing true insists on all dependencies, so the missing "h2" rules out an answer.
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"key", {"d"}, true}), nullptr);
    const auto answer = m_cache->GetCachedObjectHandler({"key", {"d"}, false});
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(dependent->IsPopulated());
    EXPECT_EQ(answer->GetHit<Dependent>("d"), dependent);
    // Only "h1" could be supplied; the missing one is left out and not represented by a null.
    EXPECT_EQ(answer->GetHelperObjects<Sample>().size(), 1u);
    EXPECT_NE(answer->GetHelperObject<Sample>("h1"), nullptr);
}

TEST_F(CacheTest, AStoredAnswerTakesTheTablesCurrentObjectsWhenHandedOut) {
    const auto answer = Answer("key", "a");
    const auto first = answer->GetHit<Sample>("a");
    // The old object has to go first. Its update time is 5 and the replacement's is 1, so
    // SetObject would otherwise keep the old one.
    m_cache->RemoveObject("a");
    const auto replacement = MakeSample("a", 1);
    m_cache->SetObject("a", replacement);
    // The answer holds on to its own object, so a change in the table does not reach it until the
    // next lookup.
    EXPECT_EQ(answer->GetCacheFallbackObject("a"), first);

    EXPECT_EQ(m_cache->GetCachedObjectHandler({"key"}), answer);
    EXPECT_EQ(answer->GetCacheFallbackObject("a"), replacement);
}

TEST_F(CacheTest, AnAnswerIsFreshWhileYoungerThanTheTimeOut) {
    int64_t offset = 0;
    // Captured by reference, so the test can shift the server clock after the cache exists. The
    // variable is declared before the cache and therefore outlives it.
    const auto cache = ServerCache::Create([&offset] { return offset; });
    struct Case {
        const char* name;
        int64_t offsetAtAnswer;
        int64_t offsetAtLookup;
        int64_t age;
        int64_t timeout;
        bool fresh;
    };
    // Fresh means strictly younger than the time-out: 999 of 1000 passes, 1000 does not, and an
    // age of 0 fails against a time-out of 0. In the last case the local clock stands still, but
    // the server offset grows by 2000, which alone makes the answer too old.
    const Case cases[] = {
        {"same millisecond, no time-out", 0, 0, 0, 0, false},
        {"just younger", 0, 0, 999, 1000, true},
        {"exactly the time-out old", 0, 0, 1000, 1000, false},
        {"long expired", 0, 0, 50'000, 1000, false},
        {"measured on the server clock", 4000, 4000, 999, 1000, true},
        {"server clock moved on", 0, 2000, 0, 1000, false},
    };
    for (const Case& c : cases) {
        // Undoes the advance made by the previous case.
        platform::Clock::SetFake(kNow);
        offset = c.offsetAtAnswer;
        // The case name serves as the key, which gives each case an answer of its own.
        const auto answer = cache->CreateObjectHandler({}, c.name, false);
        platform::Clock::AdvanceFake(c.age);
        offset = c.offsetAtLookup;
        EXPECT_EQ(cache->IsFresh(*answer, c.timeout), c.fresh) << c.name;
    }
}

TEST_F(CacheTest, FreshnessSaturatesOnHostileTimeStamps) {
    m_cache->SetObject("old", MakeSample("old", INT64_MIN));
    const auto answer = m_cache->GetCachedObjectHandler({"key", {"old"}});
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetCreationTime(), INT64_MIN);
    // The age kNow - INT64_MIN does not fit into 64 bits. It is held at INT64_MAX, which is not
    // less than the time-out, so the answer counts as stale; a wrapped negative age would look
    // fresh.
    EXPECT_FALSE(m_cache->IsFresh(*answer, INT64_MAX));

    // Adding this offset to the current time would overflow as well, so the sum stays at the
    // maximum.
    const auto skewed = ServerCache::Create([] { return INT64_MAX; });
    EXPECT_EQ(skewed->GetServerNow(), INT64_MAX);
}

TEST_F(CacheTest, AnAnswerForDiskMarksItsObjectsImportant) {
    const auto kept = Answer("disk", "a", true);
    const auto plain = Answer("plain", "b", false);
    EXPECT_TRUE(kept->ShouldWriteToDisk());
    EXPECT_TRUE(m_cache->GetObject("a")->isImportant);
    EXPECT_FALSE(plain->ShouldWriteToDisk());
    EXPECT_FALSE(m_cache->GetObject("b")->isImportant);

    // The replacement does not ask for disk, yet it takes over the key from one that did.
    const auto replaced = Answer("disk", "c");
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"disk"}), replaced) << "a later answer replaces the stored one";
}

TEST_F(CacheTest, ClearKeepsOnlyWhatIsImportantOrAwaited) {
    m_cache->SetObject("important", MakeSample("important", 1));
    m_cache->SetCacheItemImportant("important", true);
    const auto awaited = MakeSample("awaited", 1);
    // Ties the object to a key; the answer stored below under that same key is kept along with it.
    awaited->SetQueueItemDependancy("queue-key");
    m_cache->SetObject("awaited", awaited);
    m_cache->SetObject("plain", MakeSample("plain", 1));
    const auto importantItem = m_cache->GetObject("important");

    // Three answers have a reason to stay: one is flagged important, one is meant for disk, and
    // one has the key the awaited object depends on. "a3" has none.
    const auto importantAnswer = m_cache->CreateObjectHandler({}, "a1", false);
    importantAnswer->SetImportant(true);
    const auto diskAnswer = m_cache->CreateObjectHandler({}, "a2", true);
    const auto awaitedAnswer = m_cache->CreateObjectHandler({}, "queue-key", false);
    m_cache->CreateObjectHandler({}, "a3", false);

    m_cache->Clear();
    EXPECT_EQ(m_cache->GetObjectKeys(), (std::vector<std::string>{"important", "awaited"}));
    // The entry itself survives; it is not rebuilt around the same object.
    EXPECT_EQ(m_cache->GetObject("important"), importantItem);
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"a1"}), importantAnswer);
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"a2"}), diskAnswer);
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"queue-key"}), awaitedAnswer);
    EXPECT_EQ(m_cache->GetCachedObjectHandler({"a3"}), nullptr);
}

// Thousands of entries, most of them removed again in a scattered order
// and some stored anew: every key left is found, every removed one is not,
// and the order is that of entry.
TEST_F(CacheTest, ManyRemovalsLeaveEveryOtherKeyFoundInOrder) {
    constexpr int kKeys = 3000;
    const auto key = [](int i) { return "obj-" + std::to_string(i); };
    // 7919 leaves remainder 2 when divided by 3, so this holds just when i is no multiple of 3.
    // That removes 2000 of the 3000 keys.
    const auto removed = [](int i) { return (i * 7919) % 3 != 0; };
    for (int i = 0; i < kKeys; ++i) m_cache->SetObject(key(i), MakeSample(key(i), 1));
    for (int step = 0; step < kKeys; ++step) {
        // 1237 and 3000 share no factor, so the steps visit each index exactly once, but far out
        // of order.
        const int i = (step * 1237) % kKeys;
        if (removed(i)) m_cache->RemoveObject(key(i));
    }
    // Stores every tenth key again if it was removed: 300 multiples of 10 less 100 multiples of 30
    // makes 200, for 1200 keys in total.
    for (int i = 0; i < kKeys; i += 10) {
        if (removed(i)) m_cache->SetObject(key(i), MakeSample(key(i), 2));
    }

    // Survivors come first in their original order. Keys stored anew count as new entries and line
    // up behind them, even where their number is smaller.
    std::vector<std::string> expected;
    for (int i = 0; i < kKeys; ++i) {
        if (!removed(i)) expected.push_back(key(i));
    }
    for (int i = 0; i < kKeys; i += 10) {
        if (removed(i)) expected.push_back(key(i));
    }
    EXPECT_EQ(m_cache->GetObjectKeys(), expected);
    for (int i = 0; i < kKeys; ++i) {
        const auto item = m_cache->GetObject(key(i));
        // For example, 9 was never removed, 10 was removed and stored again, and 11 was removed
        // for good.
        const bool present = !removed(i) || i % 10 == 0;
        ASSERT_EQ(item != nullptr, present) << key(i);
        if (present) {
            // Guards against a lookup that finds an entry but the wrong one.
            EXPECT_EQ(*item->objectData->GetObjectID(), key(i));
        }
    }
}
