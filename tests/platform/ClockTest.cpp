/*
 * Checks that the clock follows the system until it is given a fake time or a fake UTC offset, and
 * that UseSystem drops both. The clock's state is static and the TZ variable belongs to the
 * process, so what one test sets is still there for the next. The first test therefore has to run
 * before any fake is set.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/frame/Clock.h"

using platform::Clock;

namespace {

int64_t SystemNowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The C library rereads TZ on tzset, so changing the variable alone is not enough.
void UseTimeZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
}

constexpr int64_t JAN_15_2024 = 1705276800000;  // 00:00 UTC
constexpr int64_t JUL_15_2024 = 1721001600000;

}  // namespace

TEST(ClockTest, FollowsTheSystemUntilFaked) {
    EXPECT_FALSE(Clock::IsFake());
    // The two readings are taken at different moments, hence the tolerance of five seconds.
    EXPECT_NEAR(Clock::NowEpochMillis(), SystemNowMillis(), 5000);
}

TEST(ClockTest, FakeTimeMovesOnlyWhenAdvanced) {
    Clock::SetFake(JAN_15_2024);
    EXPECT_TRUE(Clock::IsFake());
    EXPECT_EQ(Clock::NowEpochMillis(), JAN_15_2024);
    EXPECT_EQ(Clock::NowEpochMillis(), JAN_15_2024);

    Clock::AdvanceFake(16);
    Clock::AdvanceFake(17);
    EXPECT_EQ(Clock::NowEpochMillis(), JAN_15_2024 + 33);

    Clock::SetFake(-1500);  // before the epoch is still a time
    EXPECT_EQ(Clock::NowEpochMillis(), -1500);

    Clock::UseSystem();
    EXPECT_FALSE(Clock::IsFake());
    Clock::AdvanceFake(1000000000);  // ignored: the system clock is not ours to move
    EXPECT_FALSE(Clock::IsFake());
    EXPECT_NEAR(Clock::NowEpochMillis(), SystemNowMillis(), 5000);
}

TEST(ClockTest, HostOffsetIsTakenAtTheClockTime) {
    struct Case {
        const char* name;
        // POSIX counts hours west of Greenwich as positive, so "-05:30" lies east and gives +330
        // minutes, and "QHW3" gives -180.
        const char* tz;
        int64_t now;
        int expectMinutes;
    };
    // POSIX zone rules, so the cases need no zone database.
    const Case cases[] = {
        {"UTC", "UTC0", JAN_15_2024, 0},
        {"half-hour zone east", "QHT-05:30", JAN_15_2024, 330},
        {"zone west", "QHW3", JUL_15_2024, -180},
        {"summer time off in winter", "QHS0QHD-1,M3.5.0/1,M10.5.0", JAN_15_2024, 0},
        {"summer time on in summer", "QHS0QHD-1,M3.5.0/1,M10.5.0", JUL_15_2024, 60},
        {"just before the epoch", "QHT-05:30", -1, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTimeZone(c.tz);
        Clock::SetFake(c.now);
        EXPECT_EQ(Clock::UtcOffsetMinutes(), c.expectMinutes);
    }
}

TEST(ClockTest, FakeOffsetReplacesTheHostZoneUntilUseSystem) {
    UseTimeZone("QHT-05:30");
    Clock::SetFakeUtcOffsetMinutes(-420);
    EXPECT_EQ(Clock::UtcOffsetMinutes(), -420);
    Clock::SetFake(JUL_15_2024);
    EXPECT_EQ(Clock::UtcOffsetMinutes(), -420);

    Clock::UseSystem();
    // The zone has no summer time, so 5 * 60 + 30 = 330 holds on whatever day the test runs.
    EXPECT_EQ(Clock::UtcOffsetMinutes(), 330);
}
