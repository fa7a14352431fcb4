// Opponent names: picks in list order with a wrap at the end, a repeatable
// shuffle with a positive seed, and the shared position that the longer list
// can leave beyond the end of the shorter one.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/utils/tasks/ListExtensions.h"
#include "game/opponents/RandomAINameManager.h"
#include "platform/frame/Random.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(RandomAINameManagerTest, PicksEveryNameOnceInListOrderThenStartsAgain) {
    testsupport::TestEngine engine;
    const std::vector<std::string> names = RandomAINameManager::NameList();
    ASSERT_EQ(names.size(), 255u);
    ASSERT_EQ(RandomAINameManager::RestrictedNameList().size(), 270u);
    for (const std::string& name : names) EXPECT_EQ(RandomAINameManager::GetRandomName(), name);
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 0);
    EXPECT_EQ(RandomAINameManager::GetRandomName(), names.front());
}

TEST(RandomAINameManagerTest, TheListsHoldDistinctNonEmptyNames) {
    std::set<std::string> seen;
    for (const auto* list : {&RandomAINameManager::NameList(), &RandomAINameManager::RestrictedNameList()}) {
        for (const std::string& name : *list) {
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(seen.insert(name).second) << name;
        }
    }
}

TEST(RandomAINameManagerTest, ThePositionPastTheShorterListWrapsIntoIt) {
    testsupport::TestEngine engine;
    const std::vector<std::string> names = RandomAINameManager::NameList();
    const std::vector<std::string> restricted = RandomAINameManager::RestrictedNameList();
    for (int i = 0; i < 260; ++i) RandomAINameManager::GetRandomNameRestricted();
    ASSERT_EQ(RandomAINameManager::CurrentIndex(), 260);

    // Read at 260 mod 255, then the position is past this list's end: back
    // to the start.
    EXPECT_EQ(RandomAINameManager::GetRandomName(), names[5]);
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 0);
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), restricted[0]);

    for (int i = 1; i < 270; ++i) RandomAINameManager::GetRandomNameRestricted();
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 0);
}

// The lists as a shuffle after seeding the generator with seed would leave
// them, from the given order.
struct Shuffled {
    std::vector<std::string> names;
    std::vector<std::string> restricted;
};
Shuffled ShuffleBySeed(uint32_t seed, Shuffled lists) {
    platform::Random::InitState(seed);
    TBCore::Utils::ListExtensions::Shuffle(lists.names);
    TBCore::Utils::ListExtensions::Shuffle(lists.restricted);
    return lists;
}

TEST(RandomAINameManagerTest, APositiveSeedShufflesTheSameWayEveryTime) {
    testsupport::TestEngine engine;
    const Shuffled original{RandomAINameManager::NameList(), RandomAINameManager::RestrictedNameList()};
    RandomAINameManager::GetRandomName();

    RandomAINameManager::ShuffleList(42);
    const Shuffled expected = ShuffleBySeed(42, original);
    EXPECT_EQ(RandomAINameManager::NameList(), expected.names);
    EXPECT_EQ(RandomAINameManager::RestrictedNameList(), expected.restricted);
    EXPECT_NE(expected.names, original.names);
    EXPECT_EQ(std::multiset<std::string>(expected.names.begin(), expected.names.end()),
              std::multiset<std::string>(original.names.begin(), original.names.end()));
    // The position is kept.
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 1);
    EXPECT_EQ(RandomAINameManager::GetRandomName(), expected.names[1]);
}

TEST(RandomAINameManagerTest, ASeedOfZeroOrLessShufflesWithTheGeneratorAsItIs) {
    testsupport::TestEngine engine;
    for (const int seed : {0, -3}) {
        SCOPED_TRACE(seed);
        const Shuffled before{RandomAINameManager::NameList(), RandomAINameManager::RestrictedNameList()};
        platform::Random::InitState(7);
        RandomAINameManager::ShuffleList(seed);
        const Shuffled expected = ShuffleBySeed(7, before);
        EXPECT_EQ(RandomAINameManager::NameList(), expected.names);
        EXPECT_EQ(RandomAINameManager::RestrictedNameList(), expected.restricted);
    }
}

}  // namespace
