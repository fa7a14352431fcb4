/*
 * Checks a set of string ids that remembers the order in which they first came. One test walks a
 * small table of additions and compares the answers and the final order; the other fills the set
 * with thousands of ids and reserves room at different moments, then looks each one up by id and
 * by position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/cache/IdSet.h"

using TBServer::Server::IdSet;

TEST(IdSet, KeepsEachIdOnceInTheOrderItFirstCame) {
    struct Add {
        const char* id;
        bool added;
    };
    // A repeated id answers false and keeps its first place. The empty string counts as an id like
    // the others.
    const Add adds[] = {{"b", true}, {"a", true}, {"b", false}, {"", true}, {"a", false}, {"", false}, {"ab", true}};
    IdSet set;
    EXPECT_FALSE(set.Contains("a"));
    for (const Add& add : adds) EXPECT_EQ(set.Add(add.id), add.added) << '"' << add.id << '"';
    EXPECT_EQ(set.Ids(), (std::vector<std::string>{"b", "a", "", "ab"}));
    for (const char* id : {"a", "b", "", "ab"}) EXPECT_TRUE(set.Contains(id)) << '"' << id << '"';
    // Near misses: the letters of "ab" reversed, an id never added, and "a" with a trailing space.
    for (const char* id : {"ba", "c", "a "}) EXPECT_FALSE(set.Contains(id)) << '"' << id << '"';
}

// Thousands of ids, added with and without room made first, and room made
// again halfway: every id stays found, once, in its place.
TEST(IdSet, GrowingOrReservingKeepsEveryId) {
    constexpr int kIds = 5000;
    for (const bool reserveFirst : {false, true}) {
        IdSet set;
        if (reserveFirst) set.Reserve(kIds);
        for (int i = 0; i < kIds; ++i) {
            ASSERT_TRUE(set.Add("level-" + std::to_string(i))) << i;
            // After the id numbered 2500, room for 20000 is made while the set is already filled,
            // so existing entries must survive the change.
            if (i == kIds / 2) set.Reserve(4 * kIds);
        }
        ASSERT_EQ(set.Size(), static_cast<size_t>(kIds));
        for (int i = 0; i < kIds; ++i) {
            const std::string id = "level-" + std::to_string(i);
            EXPECT_TRUE(set.Contains(id)) << id;
            // Adding an id again must answer false and leave the size alone, which the last check
            // confirms.
            EXPECT_FALSE(set.Add(id)) << id;
            EXPECT_EQ(set.Ids()[static_cast<size_t>(i)], id);
        }
        EXPECT_FALSE(set.Contains("level-" + std::to_string(kIds)));
        EXPECT_EQ(set.Size(), static_cast<size_t>(kIds));
    }
}
