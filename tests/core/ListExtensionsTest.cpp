// List helpers: random element, the cycle shuffle, index checks, and the
// component look-up up an object's parents.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/utils/tasks/ListExtensions.h"
#include "core/utils/behaviours/SceneObjectExtensions.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Random.h"
#include "tests/support/TestEngine.h"

namespace {

using TBCore::Utils::ListExtensions;
using TBCore::Utils::SceneObjectExtensions;

// The default is the value-initialised element: 0 for int, an empty string, a null shared_ptr. A
// caller therefore cannot tell an empty list from a list that holds just that value.
TEST(ListGetRandom, AnEmptyListAnswersTheDefaultValue) {
    EXPECT_EQ(ListExtensions::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(ListExtensions::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(ListExtensions::GetRandom(std::vector<std::shared_ptr<int>>{}), nullptr);
}

TEST(ListGetRandom, DrawsEveryElementAndNothingElse) {
    // The fixed seed makes the draws below the same on each run.
    platform::Random::InitState(7);
    EXPECT_EQ(ListExtensions::GetRandom(std::vector<std::string>{"only"}), "only");

    const std::vector<int> list = {10, 20, 30, 40};
    std::set<int> drawn;
    // With four equally likely elements, the chance that one is missing after 400 draws is about 4
    // × 0.75^400, so a gap means that element cannot be reached.
    for (int i = 0; i < 400; ++i) drawn.insert(ListExtensions::GetRandom(list));
    EXPECT_EQ(drawn, (std::set<int>{10, 20, 30, 40}));
}

// Positions visited from 0 by following where each element went.
size_t CycleLength(const std::vector<int>& shuffled) {
    size_t length = 0;
    int position = 0;
    // Position 0 is both the start and the stop, so one step is taken before testing. {1, 2, 0}
    // visits 1, 2, 0 and gives 3, while {1, 0, 2} is back after 2. The length limit ends a walk
    // that never returns to 0: {1, 1, 0} stops at 4, one more than its size. The list must be
    // non-empty and hold valid positions.
    do {
        position = shuffled[static_cast<size_t>(position)];
        ++length;
    } while (position != 0 && length <= shuffled.size());
    return length;
}

TEST(ListShuffle, TwoElementsAlwaysSwap) {
    platform::Random::InitState(1);
    // Two positions have just one single cycle, the swap, so the result may not depend on the
    // draw. A shuffle that lets elements stay would leave some rounds unchanged.
    for (int i = 0; i < 20; ++i) {
        std::vector<std::string> list = {"a", "b"};
        ListExtensions::Shuffle(list);
        EXPECT_EQ(list, (std::vector<std::string>{"b", "a"}));
    }
}

TEST(ListShuffle, EveryElementLeavesItsPlaceInOneCycleThroughAllPositions) {
    platform::Random::InitState(2);
    for (size_t count : {3u, 5u, 8u}) {
        std::set<std::vector<int>> outcomes;
        for (int round = 0; round < 60; ++round) {
            std::vector<int> list(count);
            // Each element starts as its own index, so list[i] later tells where the element at i
            // came from.
            for (size_t i = 0; i < count; ++i) list[i] = static_cast<int>(i);
            ListExtensions::Shuffle(list);

            for (size_t i = 0; i < count; ++i) EXPECT_NE(list[i], static_cast<int>(i)) << "count " << count;
            // Moving every element is not enough: {1, 0, 3, 4, 2} has nothing in place, yet its
            // walk from 0 closes after 2 of 5 positions.
            EXPECT_EQ(CycleLength(list), count);
            outcomes.insert(list);
        }
        // a, b, c has exactly two single cycles; both come up.
        if (count == 3) {
            // These are {1, 2, 0} and {2, 0, 1}.
            EXPECT_EQ(outcomes.size(), 2u);
        }
    }
}

TEST(ListShuffle, FewerThanTwoElementsStayAsTheyAre) {
    std::vector<int> empty;
    ListExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one = {9};
    ListExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(ListIsValidIndex, OnlyIndicesInsideAnExistingList) {
    const std::vector<int> list = {1, 2, 3};
    struct Case {
        const std::vector<int>* list;
        int index;
        bool valid;
    };
    // The indices sit on both sides of each edge: -1 and 3 are just outside a list of three, 0 and
    // 2 just inside. The list goes in by pointer, so a null one must answer false.
    const Case cases[] = {
        {&list, -1, false}, {&list, 0, true}, {&list, 2, true}, {&list, 3, false}, {nullptr, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListExtensions::IsValidIndex(c.list, c.index), c.valid)
            << "index " << c.index << (c.list ? "" : " of a missing list");
    }
}

// The id tells which object a found component belongs to.
struct Marker : platform::Component {
    explicit Marker(std::string id) : m_id(std::move(id)) {}
    std::string m_id;
};

class SelfOrParent : public ::testing::Test {
protected:
    // Members are built in declaration order, so the engine exists before the objects, and each
    // parent before the child that takes its address.
    testsupport::TestEngine m_engine;
    platform::GameObject& m_grandparent = platform::GameObject::Create("Grandparent");
    platform::GameObject& m_parent = platform::GameObject::Create("Parent", &m_grandparent);
    platform::GameObject& m_child = platform::GameObject::Create("Child", &m_parent);
};

TEST_F(SelfOrParent, TheObjectsOwnComponentComesFirst) {
    // The farther marker is added first, so the result must follow from distance and not from the
    // order of adding.
    m_grandparent.AddComponent<Marker>("grandparent");
    m_child.AddComponent<Marker>("child");
    ASSERT_NE(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(m_child), nullptr);
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(m_child)->m_id, "child");
}

TEST_F(SelfOrParent, WithoutOneTheNearestParentsComponentAnswers) {
    // The parent has no marker yet, so the search must pass an object without one and go on
    // upwards.
    m_grandparent.AddComponent<Marker>("grandparent");
    Marker* found = SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(m_child);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_id, "grandparent");

    // The same look-up must now give the nearer marker, so an earlier answer may not be kept.
    m_parent.AddComponent<Marker>("parent");
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(m_child)->m_id, "parent");
}

TEST_F(SelfOrParent, NoneWhenNeitherTheObjectNorItsParentsHaveOne) {
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Marker>(m_child), nullptr);
}

}  // namespace
