// The seeded random source, and identifiers that no seed of it reaches.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/frame/Guid.h"
#include "platform/frame/Random.h"

using namespace platform;

// Tests the seeded game random and the identifier generator, and checks that neither disturbs the
// other. The game random is state shared by the whole process, so the tests that draw from it seed
// it first. The identifier tests check the text form, feed a generator fixed seed bytes to make it
// repeatable, and fork children that report their first identifier through a pipe.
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
        // The integer range leaves out its upper bound while the float range below may return it.
        // -2 to 3 therefore gives -2, -1, 0, 1 and 2, the five values the set must hold after 2000
        // draws.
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
    // An empty or reversed range answers its lower argument instead of failing.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
    // The width of this range is 2^32 - 1, which does not fit in an int, so the arithmetic has to
    // be done in a wider or unsigned type.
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
    // The first digit of the third group holds the version and the first digit of the fourth the
    // variant. The length check above keeps both indexes in range.
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

// A seed source that hands out the same bytes every time.
void FixedSeed(std::span<uint8_t> seed) {
    // Gives 1, 8, 15 and so on, wrapping at 256.
    for (size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<uint8_t>(i * 7 + 1);
}

// The GUID a new process hands out first, after seeding the game random
// as every device does.
std::string FirstGuidOfAFreshProcess() {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Random::InitState(1);
        const std::string guid = Guid::NewGuid();
        const bool written = write(fds[1], guid.data(), guid.size()) == static_cast<ssize_t>(guid.size());
        // _exit skips exit handlers and buffered output inherited from the parent, so the child
        // does not go on as a second test run.
        _exit(written ? 0 : 1);
    }
    // With the parent's write end closed, a child that dies before writing makes the read return 0
    // instead of blocking for good.
    close(fds[1]);
    std::string guid(36, '\0');
    const ssize_t got = child > 0 ? read(fds[0], guid.data(), guid.size()) : -1;
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return got == 36 ? guid : "no guid";
}

}  // namespace

TEST(Guid, VersionFourTextFromAScriptedSeed) {
    GuidGenerator generator(FixedSeed);
    const std::string first = generator.NewGuid();
    EXPECT_TRUE(IsVersionFour(first)) << first;
    std::set<std::string> unique{first};
    for (int i = 0; i < 100; ++i) {
        const std::string next = generator.NewGuid();
        EXPECT_TRUE(IsVersionFour(next)) << next;
        unique.insert(next);
    }
    EXPECT_EQ(unique.size(), 101u);
    // A second generator on the same seed bytes repeats the first identifier, so the text depends
    // on the seed source alone.
    EXPECT_EQ(GuidGenerator(FixedSeed).NewGuid(), first);
}

TEST(Guid, ReseedingTheGameRandomDoesNotRepeatThem) {
    Random::InitState(1);
    const std::string first = Guid::NewGuid();
    const uint32_t draw = Random::NextUInt();
    Random::InitState(1);
    const std::string second = Guid::NewGuid();
    EXPECT_TRUE(IsVersionFour(first)) << first;
    EXPECT_TRUE(IsVersionFour(second)) << second;
    EXPECT_NE(second, first);
    EXPECT_EQ(Random::NextUInt(), draw) << "identifiers draw nothing from the game random";
}

TEST(Guid, TwoGeneratorsAndTwoProcessesHandOutDifferentOnes) {
    GuidGenerator one;
    GuidGenerator other;
    EXPECT_NE(one.NewGuid(), other.NewGuid());
    EXPECT_NE(one.NextUInt64(), other.NextUInt64());

    // Both children begin as copies of the same parent memory, so generator state inherited
    // unchanged would give the same text twice.
    const std::string firstRun = FirstGuidOfAFreshProcess();
    const std::string secondRun = FirstGuidOfAFreshProcess();
    EXPECT_TRUE(IsVersionFour(firstRun)) << firstRun;
    EXPECT_TRUE(IsVersionFour(secondRun)) << secondRun;
    EXPECT_NE(firstRun, secondRun);
}
