// The list accessor: positions past the end wrap over the whole list, over
// its last few entries, or stop at the last entry; the current position is
// kept in a plain preference unless a concrete accessor chooses the store.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/accessor/Accessor.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

// Overrides nothing but the type name, so the tests see the accessor's own behaviour.
class Numbers : public TBGameplay::Accessor<Numbers, int> {
public:
    static constexpr const char* kTypeName = "Numbers";
};

// The expected values pair with the positions by index and are read without a length check, so
// both lists must be equally long.
struct WrapCase {
    const char* name;
    std::vector<int> list;
    bool loop;
    bool clamp;
    int loopLastX;
    std::vector<int> positions;
    std::vector<int> expect;
};

// Looping over the whole list takes the remainder: position 7 of three entries is entry 1. With
// the last two of five repeating, positions from 5 on alternate between entries 3 and 4, so 9
// gives 3 + (9 - 5) % 2 = 3.
const WrapCase kWrapCases[] = {
    {"defaults loop over the whole list", {0, 1, 2}, true, false, -1, {0, 3, 4, 7}, {0, 0, 1, 1}},
    {"a negative position while looping is the first entry", {5, 6, 7}, true, false, -1, {-1, -5}, {5, 5}},
    {"the last two repeat", {0, 1, 2, 3, 4}, true, false, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     {0, 1, 2, 3, 4, 3, 4, 3, 4, 3}},
    {"a repeat of 0 stops at the last entry", {0, 1, 2}, true, false, 0, {2, 3, 10}, {2, 2, 2}},
    {"a repeat below -1 stops at the last entry", {0, 1, 2}, true, false, -2, {5}, {2}},
    {"without looping, clamped to the last entry", {0, 1, 2}, false, true, -1, {1, 10}, {1, 2}},
    {"an empty list gives the default", {}, true, false, -1, {0, 3}, {0, 0}},
};

TEST(Accessor, PositionsWrapAsConfigured) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    // One instance serves all the cases, so each case sets the list and all three options; a
    // skipped one would leak in from the case before.
    Numbers& numbers = *Numbers::Instance();
    for (const WrapCase& c : kWrapCases) {
        SCOPED_TRACE(c.name);
        numbers.SetList(c.list);
        numbers.m_loop = c.loop;
        numbers.m_clamp = c.clamp;
        numbers.m_loopLastX = c.loopLastX;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(numbers.Get(c.positions[i]), c.expect[i]) << "position " << c.positions[i];
        }
    }
}

TEST(Accessor, ASharedListIsTheCallersAndAddRemoveChangeIt) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    Numbers& numbers = *Numbers::Instance();
    auto shared = std::make_shared<std::vector<int>>(std::vector<int>{4, 5});
    // Handing over a shared pointer keeps the caller's list instead of a copy, so the 6 appended
    // afterwards is visible through the accessor.
    numbers.SetList(shared);
    shared->push_back(6);
    EXPECT_EQ(numbers.Get(2), 6);
    numbers.Add(std::vector<int>{7, 5});
    // Removes the first match only: {4, 5, 6, 7, 5} becomes {4, 6, 7, 5}.
    numbers.Remove(5);
    EXPECT_EQ(*numbers.GetList(), (std::vector<int>{4, 6, 7, 5}));
    EXPECT_EQ(shared.get(), numbers.GetList().get());
}

TEST(Accessor, TheCurrentPositionIsKeptUnderTheEmptyPreferenceName) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    Numbers& numbers = *Numbers::Instance();
    numbers.SetList(std::vector<int>{10, 20, 30});
    // The argument is the answer given when no position has been saved, and asking does not save
    // it.
    EXPECT_EQ(numbers.GetIndex(-1), -1) << "nothing saved yet";
    // With nothing saved the count starts from 0, so adding 2 lands on position 2, the entry 30.
    numbers.IncrementIndex(2);
    EXPECT_EQ(numbers.GetIndex(0), 2);
    EXPECT_EQ(numbers.GetCurrent(), 30);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("", -1), 2);
}

}  // namespace
