// The seeded random source and identifiers drawn from it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <set>
#include <vector>

#include "platform/Guid.h"
#include "platform/Random.h"

using namespace platform;

TEST(Random, SameSeedSameSequence) {
    Random::InitState(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(Random::NextUInt());
    Random::InitState(42);
    for (uint32_t expected : first) EXPECT_EQ(Random::NextUInt(), expected);
    Random::InitState(43);
    EXPECT_NE(Random::NextUInt(), first[0]);
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
        const float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        const float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

namespace {

// xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx with lower-case hex and y in 8, 9, a, b.
bool IsVersionFour(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

}  // namespace

TEST(Guid, VersionFourTextFromTheSeededSource) {
    Random::InitState(1);
    const std::string first = Guid::NewGuid();
    EXPECT_TRUE(IsVersionFour(first)) << first;
    std::set<std::string> unique{first};
    for (int i = 0; i < 100; ++i) {
        const std::string next = Guid::NewGuid();
        EXPECT_TRUE(IsVersionFour(next)) << next;
        unique.insert(next);
    }
    EXPECT_EQ(unique.size(), 101u);
    Random::InitState(1);
    EXPECT_EQ(Guid::NewGuid(), first);
}
